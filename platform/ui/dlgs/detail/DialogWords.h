// The words a program hands one of the layer's dialogs in its interface's language (captions,
// labels, buttons, questions): one set a dialog kind for the process, read and replaced under a
// lock, and read from texts of the resource chain that follow one another in the order of the
// set's fields. A text no module holds keeps the layer's own word.
#pragma once

#include "platform/Lifelong.h"
#include "platform/WinTypes.h"
#include "platform/ui/res/ResourceChain.h"

#include <cstddef>
#include <mutex>
#include <string>

namespace plat::ui::detail {

template <class Words> class DialogWords {
public:
    static void Set(const Words &words) {
        Store &s = TheStore();
        std::lock_guard<std::mutex> hold(s.lock);
        s.words = words;
    }
    static Words Get() {
        Store &s = TheStore();
        std::lock_guard<std::mutex> hold(s.lock);
        return s.words;
    }
    // Texts first, first + 1, ... into the fields in the order given.
    template <size_t N> static Words Load(UINT first, std::string Words::*const (&order)[N]) {
        static_assert(N * sizeof(std::string) == sizeof(Words), "every word has its text");
        Words words;
        UINT id = first;
        for (std::string Words::*word : order) {
            std::string text;
            if (plat::res::LoadChainString(id++, text)) words.*word = text;
        }
        return words;
    }

private:
    struct Store {
        std::mutex lock;
        Words words;
    };
    static Store &TheStore() { return plat::Lifelong<Store>(); }
};

} // namespace plat::ui::detail
