/*
 * Holds the sink atomically, so any thread may set it or log through it.
 */
#include "app/core/AppLog.h"

#include <atomic>

namespace zira {

namespace {
std::atomic<LogSink> g_sink{nullptr};
} // namespace

void SetLogSink(LogSink sink) {
    g_sink.store(sink);
}

void Log(const std::string &line) {
    if (LogSink sink = g_sink.load()) sink(line.c_str());
}

} // namespace zira
