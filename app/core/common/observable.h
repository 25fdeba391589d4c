#pragma once
// Observable values for state holders: a value, a list or an insertion-ordered map that
// emits changed() whenever it changes, so that the views watching it rebuild.

#include <QList>
#include <QObject>

#include <algorithm>
#include <concepts>
#include <utility>

class ObservableSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Announces a change made inside the held value (an element edited in place).
    void notify() { emit changed(); }

signals:
    void changed();
};

template <class T>
class Observable : public ObservableSignal {
public:
    explicit Observable(T initial = T()) : _value(std::move(initial)) {}

    const T& get() const { return _value; }
    const T& operator()() const { return _value; }

    // Setting an equal value announces nothing.
    void set(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (value == _value) {
                return;
            }
        }
        _value = std::move(value);
        emit changed();
    }

private:
    T _value;
};

template <class T>
class ObservableList : public ObservableSignal {
public:
    const QList<T>& get() const { return _items; }
    const QList<T>& operator()() const { return _items; }
    qsizetype size() const { return _items.size(); }
    bool isEmpty() const { return _items.isEmpty(); }
    const T& at(qsizetype index) const { return _items.at(index); }

    void replace(QList<T> items) {
        _items = std::move(items);
        emit changed();
    }
    void append(T item) {
        _items.append(std::move(item));
        emit changed();
    }
    void removeAt(qsizetype index) {
        _items.removeAt(index);
        emit changed();
    }
    void clear() {
        _items.clear();
        emit changed();
    }

private:
    QList<T> _items;
};

// Keys keep the order of their first insertion; replacing a value keeps its place.
template <class K, class V>
class ObservableMap : public ObservableSignal {
public:
    using Entry = std::pair<K, V>;

    const QList<Entry>& entries() const { return _entries; }
    qsizetype size() const { return _entries.size(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    bool contains(const K& key) const { return indexOf(key) >= 0; }

    // The value under `key`, or a default-constructed value when there is none.
    V value(const K& key) const {
        const qsizetype i = indexOf(key);
        return i < 0 ? V() : _entries.at(i).second;
    }

    QList<K> keys() const {
        QList<K> keys;
        keys.reserve(_entries.size());
        for (const auto& entry : _entries) {
            keys.append(entry.first);
        }
        return keys;
    }

    void insert(const K& key, V value) {
        const qsizetype i = indexOf(key);
        if (i < 0) {
            _entries.append({key, std::move(value)});
        } else {
            _entries[i].second = std::move(value);
        }
        emit changed();
    }

    bool remove(const K& key) {
        const qsizetype i = indexOf(key);
        if (i < 0) {
            return false;
        }
        _entries.removeAt(i);
        emit changed();
        return true;
    }

    void clear() {
        _entries.clear();
        emit changed();
    }

private:
    qsizetype indexOf(const K& key) const {
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [&](const Entry& entry) { return entry.first == key; });
        return it == _entries.end() ? -1 : it - _entries.begin();
    }

    QList<Entry> _entries;
};
