#pragma once

// The key sets of every kind of object in a form contract, built once on first use.

#include "Markup/Entity/RecordFormContract.h"

namespace Vantrel::Markup {

struct RecordFormKeySets {
    RecordFormContract::KeySet Document, Section, Field, Collection, Column, CellEdit, RowAction, HeaderAct, Target,
        RowRule, MovedFrom, Rule, Picker, PickerOptions, Dialog;
    static const RecordFormKeySets& Get();
};

} // namespace Vantrel::Markup
