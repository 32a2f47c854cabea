// Process-wide state that lives from its first use to the end of the process: made on first use
// (safely from any thread) and never destroyed, so that threads still running at exit and static
// destructors of other files find it whole. T, or Tag where T is a shared type (a std::mutex),
// must be a type private to the file, so that two files never share one object.
#pragma once

namespace plat {

template <class T, class Tag = T> T &Lifelong() {
    static T *object = new T;
    return *object;
}

} // namespace plat
