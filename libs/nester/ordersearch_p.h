#pragma once
// The genetic search over part orders: 5 individuals, 5 generations, elitism, a one-cut order
// crossover with the best individual, swap mutation and roulette selection by fitness. Every
// evaluated order's height is cached, so the same order is never placed twice in one run.

#include "bottomleft_p.h"

class OrderSearch {
public:
    // Searches orders of the placer's parts, given their areas; the best order is left in
    // bestOrder().
    void run(BottomLeftPlacer *placer, const int *areas, int partCount);
    const int *bestOrder() const { return m_population[m_current].genes[m_population[m_current].best]; }

private:
    static constexpr int kIndividuals = 5;
    static constexpr int kGenerations = 5;
    static constexpr int kCacheSize = 30;
    static constexpr double kCrossoverRate = 0.3;
    static constexpr double kMutationRate = 0.8;

    struct Population {
        int genes[kIndividuals][NestLimits::kMaxParts];
        int height[kIndividuals];
        double fitness[kIndividuals];
        double total;
        int best;
    };

    void initialPopulation(const int *areas);
    void evaluate(Population *population);
    int height(const int *genes);
    // Draws an individual with probability proportional to its fitness, among those whose
    // order differs from exclude (all when exclude is null); -1 when there is none.
    int roulette(const Population &population, const int *exclude) const;
    void crossover(const int *parent1, const int *parent2, int *child);
    void mutate(int *genes) const;
    bool sameOrder(const int *a, const int *b) const;

    BottomLeftPlacer *m_placer = nullptr;
    int m_n = 0;
    Population m_population[2];
    int m_current = 0;
    int m_cacheGenes[kCacheSize][NestLimits::kMaxParts];
    int m_cacheHeight[kCacheSize];
    int m_cacheCount = 0;
    bool m_taken[NestLimits::kMaxParts];
};
