#pragma once
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UITweener.h"

// What both composite tweens do with their list of children.
class CompositeChildren {
public:
    using Finished = std::function<void(const UITweener* child)>;

    // Registers `finished` on the finished-callbacks of each set child, once however often
    // the child is listed, and disables the children. Unset entries are skipped.
    static void Wire(const std::vector<Ref<UITweener>>& tweeners, const Finished& finished);
    // Disables every child that is still there.
    static void DisableAll(const std::vector<Ref<UITweener>>& tweeners);
};
