#pragma once
#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/BaseModel.h"
#include "util/CastError.h"
#include "util/Value.h"

// A list of records that views a list of documents (a JSON array, say) held by reference:
// every change goes to that list, and every read makes a record over the document found
// there. A record's identity is its document: two records over the same map are the same
// element. A null element reads as an absent record; an element that is neither a
// document nor null reads as a CastError.
//
// A record without a document is stored as an empty map that stands for it: this list
// reads that element back as the very record, and only that record matches it (not an
// absent element, not another record without a document), even after it gets a document.
template <class T>
requires std::derived_from<T, BaseModel> && std::constructible_from<T, std::optional<ValueMap>>
class BaseList {
public:
    using Record = std::shared_ptr<T>;

    // Walks the list with its own iterator: changing the list meanwhile makes it throw
    // std::logic_error.
    class iterator {
    public:
        using value_type = Record;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        Record operator*() const { return list_->View(*at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        void operator++(int) { ++at_; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

    private:
        friend class BaseList;
        iterator(const BaseList* list, ValueList::const_iterator at) : list_(list), at_(at) {}
        const BaseList* list_ = nullptr;
        ValueList::const_iterator at_;
    };

    explicit BaseList(ValueList records) : _Records(std::move(records)) {}

    // Positions outside the list throw std::out_of_range.
    Record Item(std::int32_t index) const { return View(_Records.at(position(index))); }
    void Item(std::int32_t index, const Record& value) { _Records.set(position(index), Stored(value)); }

    // -1 when the record is not in the list.
    std::int32_t IndexOf(const Record& item) const {
        const std::optional<Value> raw = Find(item);
        const std::optional<std::size_t> at = raw ? _Records.indexOf(*raw) : std::nullopt;
        return at ? static_cast<std::int32_t>(*at) : -1;
    }
    // Inserts before index; index Count() appends.
    void Insert(std::int32_t index, const Record& item) { _Records.insert(position(index), Stored(item)); }
    void RemoveAt(std::int32_t index) { _Records.removeAt(position(index)); }
    std::int32_t Count() const { return static_cast<std::int32_t>(_Records.size()); }
    bool IsReadOnly() const { return false; }
    void Add(const Record& item) { _Records.add(Stored(item)); }
    void Clear() { _Records.clear(); }
    bool Contains(const Record& item) const { return IndexOf(item) >= 0; }
    // Copies the records into `array` from `arrayIndex` on; std::out_of_range, before
    // anything is copied, when they do not fit there.
    void CopyTo(std::span<Record> array, std::int32_t arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size() ||
            array.size() - static_cast<std::size_t>(arrayIndex) < _Records.size())
            throw std::out_of_range("cannot copy " + std::to_string(_Records.size()) +
                                    " records into an array of " + std::to_string(array.size()) +
                                    " from position " + std::to_string(arrayIndex));
        std::size_t to = static_cast<std::size_t>(arrayIndex);
        for (const Value& element : _Records) array[to++] = View(element);
    }
    // Removes the first occurrence; false when the record is not in the list.
    bool Remove(const Record& item) {
        const std::optional<Value> raw = Find(item);
        return raw && _Records.remove(*raw);
    }

    iterator begin() const { return iterator(this, _Records.begin()); }
    iterator end() const { return iterator(this, _Records.end()); }

private:
    struct StandIn {
        ValueMap map;
        Record record;
    };

    Record View(const Value& element) const {
        if (element.isNull()) return nullptr;
        if (!element.isMap())
            throw CastError(std::string("a list element is a ") + Value::kindName(element.kind()) +
                            ", not a record");
        const ValueMap map = element.asMap();
        for (const StandIn& s : standIns_)
            if (s.map == map) return s.record;
        return std::make_shared<T>(std::optional<ValueMap>(map));
    }
    // The element that is `record`: null for an absent record, its stand-in or else its
    // document; absent for a record without a document that was never stored here.
    std::optional<Value> Find(const Record& record) const {
        if (!record) return Value();
        for (const StandIn& s : standIns_)
            if (s.record == record) return Value(s.map);
        if (record->GetRaw()) return Value(*record->GetRaw());
        return std::nullopt;
    }
    // As Find, making a stand-in for a record without a document. Stand-ins whose element
    // has left the list are dropped first: they do not pile up, and a record that has got
    // a document since is stored as that document.
    Value Stored(const Record& record) {
        std::erase_if(standIns_, [&](const StandIn& s) { return !_Records.contains(Value(s.map)); });
        if (std::optional<Value> raw = Find(record)) return *raw;
        standIns_.push_back({ValueMap{}, record});
        return Value(standIns_.back().map);
    }
    static std::size_t position(std::int32_t index) {
        if (index < 0) throw std::out_of_range("no position " + std::to_string(index) + " in a list");
        return static_cast<std::size_t>(index);
    }

    ValueList _Records;
    std::vector<StandIn> standIns_;
};
