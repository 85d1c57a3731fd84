#pragma once
// Objects a worker thread keeps for one run: fonts must not cross threads, so each worker
// draws and measures with objects of its own, freed when the worker ends.

#include <cstdint>
#include <utility>

/// This thread's object for `owner` (a run's or a sink's id): made by `make()`,
/// which returns a std::unique_ptr, the first time the thread asks for that owner, and
/// made again when it asks for another. Each place that calls this keeps its own object
/// (its lambda is a type of its own).
template <typename Make> auto &ThreadObject(uint64_t owner, Make make) {
    thread_local struct {
        uint64_t owner = 0;
        decltype(std::declval<Make &>()()) object;
    } local;
    if (local.owner != owner || !local.object) {
        local.object = make();
        local.owner = owner;
    }
    return *local.object;
}
