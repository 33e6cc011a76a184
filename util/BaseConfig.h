#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "util/BaseModel.h"
#include "util/UtilDocument.h"

// The base of configuration classes: a record over one JSON document loaded by name (by
// default the plain-JSON copy in the data directory, else the built-in resource), whose item
// array under RootKey becomes a list of item records. Each configuration class T (deriving
// from BaseConfig<T, U>, default-constructible) has one shared instance, created and loaded
// on first use:
//
//   class LevelConfig : public BaseConfig<LevelConfig, LevelRecord> {
//       std::string ResourceName() const override { return "Config/levels"; }
//       std::optional<std::string> RootKey() const override { return "levels"; }
//       Converter ItemConverter() const override { ... }
//       void Save() override { ... }
//   };
//   LevelConfig::Instance()->Items()
//
// Threads: Instance() and Items() work under one re-entrant lock per (T, U), also when the
// instance or its items are there already (the lock is cheap next to what a caller does with
// a configuration, and readers can never see a half-built one). The thread that creates the
// instance sees it from inside its own Load (PreLoad, LoadItems, PostLoad); every other
// thread waits until loading is over, so two threads asking at once get one object, loaded
// once. Add, Remove, Refresh and Save must not run alongside other use of the same instance.
template <class T, class U>
requires std::derived_from<U, BaseModel>
class BaseConfig : public BaseModel {
public:
    using Item = std::shared_ptr<U>;
    using ItemList = std::vector<Item>;
    using Converter = std::function<Item(const ValueMap&)>;
    using Deserializer = std::function<std::optional<ValueMap>(const std::string&)>;

    BaseConfig() = default;  // no document; nothing is loaded
    explicit BaseConfig(std::optional<ValueMap> doc) : BaseModel(std::move(doc)) {}

    // The shared instance, created and loaded on first use. When its Load throws, the error
    // reaches this caller and the half-loaded instance stays the shared one.
    static std::shared_ptr<T> Instance() {
        std::lock_guard lock(_padLock_);
        if (!_Instance) {
            _Instance = std::make_shared<T>();
            static_cast<BaseConfig&>(*_Instance).Load();
        }
        return _Instance;
    }

    // The item records, loaded on first use; absent when the document has no item array.
    virtual const std::optional<ItemList>& Items() {
        std::lock_guard lock(_padLock_);
        if (!_Items) LoadItems();
        return _Items;
    }

    virtual std::string ResourceName() const = 0;
    // The key of the item array; absent when the configuration has no items.
    virtual std::optional<std::string> RootKey() const = 0;
    // How ResourceName becomes a document.
    virtual Deserializer DeserializeFunc() const {
        return [](const std::string& name) { return Util::DeSerializeJsonDocFromCacheOrResource(name); };
    }
    virtual Converter ItemConverter() const = 0;

    // Drops this instance's document and items, and the shared instance: the next Instance()
    // creates and loads a new one.
    virtual void Clear() {
        std::lock_guard lock(_padLock_);
        UpdateDoc(std::nullopt);
        _Items.reset();
        _Instance.reset();
    }
    // Clear, then load this same object again. Holders of it keep the reloaded object; the
    // next Instance() is a further one.
    virtual void Refresh() {
        // Clear drops the shared instance, which may be this object's last owner.
        const std::shared_ptr<T> keepAlive = _Instance.get() == this ? _Instance : nullptr;
        Clear();
        Load();
    }

    // Appends the document to the item array (the document itself changes) and its record to
    // Items. Nothing happens without items, RootKey or item array.
    virtual void Add(const ValueMap& item) {
        std::optional<ValueList> array = editableArray();
        if (!array) return;
        array->add(item);
        _Items->push_back(ItemConverter()(item));
    }
    // Removes the first item equal to `item` (the item type's ==, else the same object) from
    // Items, and the element at its position from the item array. Positions match only while
    // the array holds documents alone. Nothing happens when the item is absent or not there.
    virtual void Remove(const Item& item) {
        std::optional<ValueList> array = editableArray();
        if (!array || !item) return;
        for (std::size_t i = 0; i < _Items->size(); ++i) {
            if (!same((*_Items)[i], item)) continue;
            array->removeAt(i);
            _Items->erase(_Items->begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    // Where and how the configuration writes itself is each class's own decision.
    virtual void Save() = 0;

protected:
    virtual void PreLoad() {}
    // PreLoad, the document from DeserializeFunc of ResourceName, LoadItems, PostLoad.
    virtual void Load() {
        PreLoad();
        UpdateDoc(DeserializeFunc()(ResourceName()));
        LoadItems();
        PostLoad();
    }
    virtual void PostLoad() {}
    // ItemConverter of each document in the item array, in order; other elements are
    // skipped. Items stay as they were without RootKey, document or item array.
    virtual void LoadItems() {
        const std::optional<std::string> key = RootKey();
        if (!key || !GetRaw()) return;
        const std::optional<ValueList> array = Get<ValueList>(*key);
        if (!array) return;
        const Converter convert = ItemConverter();
        _Items.emplace();
        for (const Value& element : *array)
            if (element.isMap()) _Items->push_back(convert(element.asMap()));
    }

private:
    // The item array, with Items loaded; absent when either is missing.
    std::optional<ValueList> editableArray() {
        if (!_Items) LoadItems();
        const std::optional<std::string> key = RootKey();
        if (!_Items || !key) return std::nullopt;
        return Get<ValueList>(*key);
    }
    static bool same(const Item& a, const Item& b) {
        if constexpr (std::equality_comparable<U>)
            return a && *a == *b;
        else
            return a == b;
    }

    static inline std::recursive_mutex _padLock_;
    static inline std::shared_ptr<T> _Instance;

    std::optional<ItemList> _Items;
};
