#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/BaseModel.h"
#include "util/CastError.h"
#include "util/Value.h"

// A fixed array of records made from a JSON array of documents, which it keeps: adding a
// document appends it to the raw array too. Records are shared objects; an absent record is
// a null pointer.
//
// The record array is replaced, never resized in place, when records are added or removed,
// so an enumeration walks the array it started on to its end whatever happens meanwhile.
template <class T>
requires std::derived_from<T, BaseModel>
class BaseCollection {
public:
    using Record = std::shared_ptr<T>;
    // Makes a record from one raw element: a document, or absent for a null element.
    using ItemConstructor = std::function<Record(const std::optional<ValueMap>&)>;

    class iterator {
    public:
        using value_type = Record;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        const Record& operator*() const { return (*array_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        void operator++(int) { ++index_; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) {
            return it.index_ >= it.array_->size();
        }

    private:
        friend class BaseCollection;
        explicit iterator(std::shared_ptr<const std::vector<Record>> array) : array_(std::move(array)) {}
        std::shared_ptr<const std::vector<Record>> array_;
        std::size_t index_ = 0;
    };

    BaseCollection(std::optional<ValueList> itemArray, ItemConstructor constructor)
        : _ItemCtor(std::move(constructor)) {
        UpdateRaw(std::move(itemArray));
    }
    virtual ~BaseCollection() = default;
    BaseCollection(const BaseCollection&) = delete;
    BaseCollection& operator=(const BaseCollection&) = delete;

    // Makes `itemArray` the raw array and rebuilds the records from it, in order. An absent
    // array keeps the records there were. An element that is neither a document nor null
    // throws CastError, leaving the records built up to it and absent ones after it.
    void UpdateRaw(std::optional<ValueList> itemArray) {
        _Collection = std::move(itemArray);
        if (!_Collection) return;
        const ValueList& raw = *_Collection;
        _Items = std::make_shared<std::vector<Record>>(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const Value& element = raw.at(i);
            if (!element.isNull() && !element.isMap())
                throw CastError("element " + std::to_string(i) + " of the array is a " +
                                Value::kindName(element.kind()) + ", not a document");
            (*_Items)[i] = _ItemCtor(element.tryGet<ValueMap>());
        }
    }

    // std::out_of_range for a position outside the records, std::logic_error when the
    // collection has no records. A handle of its own: Add and Remove replace the array.
    Record Item(std::int32_t index) const {
        const std::vector<Record>& items = records();
        if (index < 0 || static_cast<std::size_t>(index) >= items.size())
            throw std::out_of_range("no record at position " + std::to_string(index) + " of " +
                                    std::to_string(items.size()));
        return items[static_cast<std::size_t>(index)];
    }
    std::int32_t Count() const { return _Items ? static_cast<std::int32_t>(_Items->size()) : 0; }

    // std::logic_error when the collection has no records (although Count reads 0).
    iterator begin() const {
        records();
        return iterator(_Items);
    }
    std::default_sentinel_t end() const { return {}; }

    // Appends a record; the raw array is not changed. std::logic_error without records.
    void Add(Record item) {
        auto grown = std::make_shared<std::vector<Record>>(records());
        grown->push_back(std::move(item));
        _Items = std::move(grown);
    }
    // Appends the document to the raw array, then its record to the records.
    // std::logic_error, before anything changes, when there is no raw array.
    void Add(const ValueMap& item) {
        if (!_Collection) throw std::logic_error("the collection has no raw array to add a document to");
        _Collection->add(item);
        Add(_ItemCtor(item));
    }

    // Removes every occurrence of this very record (identity, not equality), keeping the
    // order of the others; the raw array is not changed. A record that is not there throws
    // std::out_of_range and changes nothing. Nothing happens without records.
    void Remove(const Record& item) {
        if (!_Items || _Items->empty()) return;
        auto kept = std::make_shared<std::vector<Record>>();
        kept->reserve(_Items->size() - 1);
        for (const Record& record : *_Items)
            if (record != item) kept->push_back(record);
        if (kept->size() == _Items->size())
            throw std::out_of_range("the record to remove is not in the collection");
        _Items = std::move(kept);
    }

    const std::optional<ValueList>& GetRaw() const { return _Collection; }

    // "[Collection Count:2\nA\n\tB]", or "[Collection Count:0\n<empty>]". An absent record
    // throws std::logic_error.
    virtual std::string ToString() const {
        std::string body;
        if (Count() <= 0) body = "<empty>";
        for (std::size_t i = 0; i < static_cast<std::size_t>(Count()); ++i) {
            const Record& record = (*_Items)[i];
            if (!record)
                throw std::logic_error("record " + std::to_string(i) + " of the collection is absent");
            if (i > 0) body += "\n\t";
            body += record->ToString();
        }
        return "[Collection Count:" + std::to_string(Count()) + "\n" + body + "]";
    }

protected:
    const std::vector<Record>& records() const {
        if (!_Items) throw std::logic_error("the collection has no records");
        return *_Items;
    }

    std::optional<ValueList> _Collection;
    ItemConstructor _ItemCtor;
    std::shared_ptr<std::vector<Record>> _Items;  // null: no records (no raw array ever given)
};
