#pragma once
// Display names of the preset resins and the option-table indices of resin values. Records and
// files carry the English preset names; lists and choice boxes carry their translations.

#include <QString>
#include <QStringList>

class ResinParaConversation {
public:
    // The translation of a name in the context "ResinParaConversation"; a name without one, such
    // as a custom resin's, comes back unchanged.
    static QString getString(const QString& name);
    // The English preset name whose translation is text; text itself when none matches.
    static QString getEnString(const QString& text);
    // The translated preset names, in preset order.
    static const QStringList getStringList();
    // Index of count in SliceAntiCount, or 5 when it is not there.
    static int getAntiTypeIndex(int count);
    // Index of sym in CurrencySymbol, or 2 when it is neither symbol.
    static int getCurrSymIndex(const QString& sym);
};
