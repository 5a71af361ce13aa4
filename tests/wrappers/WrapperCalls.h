#pragma once
// What the wrapper tests share: $LIST texts, wrappers made as the factory makes them, calls by
// method name, and a record of the events a wrapper reports.

#include "runtime/wrappers/ClientComponent.h"
#include "runtime/wrappers/ClientObjects.h"
#include "serverlink/ListCodec.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fenrik::test {

inline std::string L(std::initializer_list<TListValue> values) {
    return TCacheList::CreateFrom(values).Text();
}

inline std::int64_t IdOf(QObject* o) {
    return TClientObjects::IdOf(o);
}

// A wrapper made as the factory makes it (constructed, then hooked).
template <typename T> std::unique_ptr<T> Make(QObject* owner = nullptr) {
    return std::unique_ptr<T>(CreateWrapper<T>(owner));
}

// The method's result, "stale" when it sets none; argsBack gets the arguments as the call left
// them (var parameters).
inline std::string Call(TMComponent& w, const std::string& method, std::string args = {},
                        std::string* argsBack = nullptr) {
    std::string result = "stale";
    w.CallMethod(method, args, result);
    if (argsBack)
        *argsBack = std::move(args);
    return result;
}

// Every event the wrapper reports, by name and arguments.
struct Events {
    std::vector<std::pair<std::string, std::string>> seen;
    void Listen(TMComponent& w) {
        w.OnEvent = [this](std::int64_t, const std::string& name, std::string& args) {
            seen.emplace_back(name, args);
        };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : seen)
            names.push_back(e.first);
        return names;
    }
    // The arguments of each event of that name, in order.
    std::vector<std::string> Of(const std::string& name) const {
        std::vector<std::string> args;
        for (const auto& e : seen)
            if (e.first == name)
                args.push_back(e.second);
        return args;
    }
};

} // namespace fenrik::test
