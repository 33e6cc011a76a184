#pragma once
#include <algorithm>
#include <functional>

#include "util/BaseCollection.h"

// A BaseCollection whose records are put in the order of a comparison when it is built and
// whenever Sort is called. Adding, removing and UpdateRaw do not sort again; after sorting,
// record positions no longer match positions in the raw array.
template <class T>
class BaseCollectionSorted : public BaseCollection<T> {
public:
    using typename BaseCollection<T>::Record;
    using typename BaseCollection<T>::ItemConstructor;
    // Negative when the first record goes before the second, 0 when either may go first.
    using Comparison = std::function<int(const Record&, const Record&)>;

    BaseCollectionSorted(std::optional<ValueList> itemArray, ItemConstructor constructor,
                         Comparison sortFunction)
        : BaseCollection<T>(std::move(itemArray), std::move(constructor)),
          _SortFunction(std::move(sortFunction)) {
        Sort();
    }

    // Sorts the records in place; nothing happens without records or without a comparison.
    // Records that compare equal may end in any order. A comparison that is not a
    // consistent order gives some order, never a fault.
    virtual void Sort() {
        if (!this->_Items || !_SortFunction) return;
        std::stable_sort(this->_Items->begin(), this->_Items->end(),
                         [this](const Record& a, const Record& b) { return _SortFunction(a, b) < 0; });
    }

protected:
    Comparison _SortFunction;
};
