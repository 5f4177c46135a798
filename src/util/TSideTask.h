#pragma once

#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace norvale {

// Runs a task on a thread of its own, or at once on this one when not worth a thread;
// Wait raises what it raised. It is waited for on every way out, so that it never
// outlives what it uses.
class TSideTask {
public:
    TSideTask(bool ownThread, std::function<void()> task) : task_(std::move(task)) {
        if (ownThread)
            thread_ = std::thread([this] { Run(); });
        else
            Run();
    }
    ~TSideTask() {
        if (thread_.joinable())
            thread_.join();
    }
    TSideTask(const TSideTask&) = delete;
    TSideTask& operator=(const TSideTask&) = delete;
    void Wait() {
        if (thread_.joinable())
            thread_.join();
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    void Run() {
        try {
            task_();
        } catch (...) {
            error_ = std::current_exception();
        }
    }
    std::function<void()> task_;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace norvale
