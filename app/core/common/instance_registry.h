#pragma once
// The process-wide registry of controllers, services and state holders: at most one
// instance per class. Registering a class that is already registered keeps the first
// instance and returns it; an instance's start hook (a member `void onStart()`) runs once,
// when that instance is the one registered. Controllers that must start fresh are removed.
// Used from the UI thread only.

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

class InstanceRegistry {
public:
    template <class T>
    static std::shared_ptr<T> put(std::shared_ptr<T> instance) {
        if (auto existing = find<T>()) {
            return existing;
        }
        instances()[typeid(T)] = instance;
        if constexpr (requires(T & t) { t.onStart(); }) {
            instance->onStart();
        }
        return instance;
    }

    // The registered instance, or a new one built from `arguments` and registered.
    template <class T, class... Args>
    static std::shared_ptr<T> findOrPut(Args&&... arguments) {
        if (auto existing = find<T>()) {
            return existing;
        }
        return put(std::make_shared<T>(std::forward<Args>(arguments)...));
    }

    template <class T>
    static std::shared_ptr<T> find() {
        auto it = instances().find(typeid(T));
        return it == instances().end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    template <class T>
    static bool remove() {
        return instances().erase(typeid(T)) > 0;
    }

    // Forgets every instance (each test starts from an empty registry).
    static void clear();

private:
    static std::unordered_map<std::type_index, std::shared_ptr<void>>& instances();
};
