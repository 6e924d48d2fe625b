/*
 * Evolves part orders in two population buffers that swap roles each generation. run() seeds the
 * buffer at m_current, then fills the other from it by crossover or copying, followed by mutation.
 * evaluate() must score a buffer before the swap, because parent selection reads its fitness and
 * best index. The placer is called only from height(), which looks in the cache first.
 */
#include "ordersearch_p.h"

#include <QTime>

#include <algorithm>
#include <cstdlib>

namespace {

// RAND_MAX is 2^31 - 1 with glibc, not 32767.
double unitRandom()
{
    // Both 0 and 1 can come out, as rand() may return RAND_MAX itself.
    return double(std::rand()) / RAND_MAX;
}

} // namespace

bool OrderSearch::sameOrder(const int *a, const int *b) const
{
    return std::equal(a, a + m_n, b);
}

// partCount must be from 1 to kMaxParts: crossover() and mutate() take remainders by it, and the
// gene arrays have fixed size.
void OrderSearch::run(BottomLeftPlacer *placer, const int *areas, int partCount)
{
    m_placer = placer;
    m_n = partCount;
    // Cached heights hold only for the parts of one run.
    m_cacheCount = 0;
    const QTime now = QTime::currentTime();
    std::srand(now.isValid() ? unsigned(now.msecsSinceStartOfDay()) : 0u);

    initialPopulation(areas);
    for (int generation = 0; generation < kGenerations; ++generation) {
        const Population &current = m_population[m_current];
        Population &next = m_population[1 - m_current];
        // Slot 0 carries the best order over unmutated, so the lowest height never rises from one
        // generation to the next.
        std::copy(current.genes[current.best], current.genes[current.best] + m_n, next.genes[0]);
        for (int i = 1; i < kIndividuals; ++i) {
            const int *parent1 = current.genes[current.best];
            // -1 also results when every individual has the best one's order; the child is then a
            // mutated copy.
            const int parent2 = unitRandom() < kCrossoverRate ? roulette(current, parent1) : -1;
            if (parent2 >= 0) {
                crossover(parent1, current.genes[parent2], next.genes[i]);
            } else {
                const int *chosen = current.genes[roulette(current, nullptr)];
                std::copy(chosen, chosen + m_n, next.genes[i]);
            }
            mutate(next.genes[i]);
        }
        evaluate(&next);
        m_current = 1 - m_current;
    }
}

void OrderSearch::initialPopulation(const int *areas)
{
    Population &population = m_population[m_current];
    // By decreasing area, the lower input position first among equal areas (a stable insertion).
    int *byArea = population.genes[0];
    for (int p = 0; p < m_n; ++p) {
        // Areas 5, 9, 5 give the order 1, 0, 2.
        int j = p;
        for (; j > 0 && areas[byArea[j - 1]] < areas[p]; --j)
            byArea[j] = byArea[j - 1];
        byArea[j] = p;
    }
    for (int p = 0; p < m_n; ++p)
        population.genes[1][p] = p;
    // Random orders from one pool, which each draw leaves permuted for the next.
    int pool[NestLimits::kMaxParts];
    for (int p = 0; p < m_n; ++p)
        pool[p] = p;
    for (int i = 2; i < kIndividuals; ++i) {
        for (int j = 0; j < m_n; ++j) {
            const int k = std::rand() % (m_n - j);
            population.genes[i][j] = pool[k];
            // The drawn part moves behind the range of later draws, so no part repeats within an
            // order.
            std::swap(pool[k], pool[m_n - j - 1]);
        }
    }
    evaluate(&population);
}

int OrderSearch::height(const int *genes)
{
    for (int c = 0; c < m_cacheCount; ++c) {
        if (sameOrder(genes, m_cacheGenes[c]))
            return m_cacheHeight[c];
    }
    const int h = m_placer->place(genes);
    // One run asks for at most 5 + 5 * 5 = 30 heights, which the cache just holds.
    if (m_cacheCount < kCacheSize) {
        std::copy(genes, genes + m_n, m_cacheGenes[m_cacheCount]);
        m_cacheHeight[m_cacheCount++] = h;
    }
    return h;
}

void OrderSearch::evaluate(Population *population)
{
    for (int i = 0; i < kIndividuals; ++i)
        population->height[i] = height(population->genes[i]);
    const int lowest = *std::min_element(population->height, population->height + kIndividuals);
    population->total = 0;
    population->best = 0;
    for (int i = 0; i < kIndividuals; ++i) {
        // Heights 100, 101 and 109 give 1000, 500 and 100; the + 1 keeps the lowest from dividing
        // by zero.
        population->fitness[i] = 1000.0 / (population->height[i] - lowest + 1);
        population->total += population->fitness[i];
        if (population->fitness[i] > population->fitness[population->best])
            population->best = i;
    }
}

int OrderSearch::roulette(const Population &population, const int *exclude) const
{
    bool eligible[kIndividuals];
    double total = 0;
    int last = -1;
    for (int i = 0; i < kIndividuals; ++i) {
        // Compares orders, not indices, so duplicates of the excluded order drop out too.
        eligible[i] = !exclude || !sameOrder(population.genes[i], exclude);
        if (eligible[i]) {
            total += population.fitness[i];
            last = i;
        }
    }
    // With fitnesses 1000, 500 and 100, a target of 1200 picks the second, where the running sum
    // reaches 1500.
    const double target = unitRandom() * total;
    double sum = 0;
    for (int i = 0; i < kIndividuals; ++i) {
        if (!eligible[i])
            continue;
        sum += population.fitness[i];
        if (sum >= target)
            return i;
    }
    // Rounding may leave the last running sum a hair below the target.
    return last;
}

// Parents 2 0 1 3 and 3 1 0 2 with cut 1 give 2 0 3 1: the head of the first, then the missing
// parts in the second's sequence.
void OrderSearch::crossover(const int *parent1, const int *parent2, int *child)
{
    std::fill(m_taken, m_taken + m_n, false);
    const int cut = std::rand() % m_n;
    int filled = 0;
    for (; filled <= cut; ++filled) {
        child[filled] = parent1[filled];
        m_taken[parent1[filled]] = true;
    }
    for (int k = 0; k < m_n; ++k) {
        if (!m_taken[parent2[k]])
            child[filled++] = parent2[k];
    }
}

void OrderSearch::mutate(int *genes) const
{
    // Makes four swaps on average (0.8 / 0.2); a swap with a == b changes nothing.
    while (unitRandom() < kMutationRate) {
        const int a = std::rand() % m_n;
        const int b = std::rand() % m_n;
        std::swap(genes[a], genes[b]);
    }
}
