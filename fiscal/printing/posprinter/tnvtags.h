#pragma once
// The registry of tags the decoder knows, in registration order.
#include "fiscal/printing/posprinter/tnvtag.h"

#include <memory>
#include <vector>

namespace nvx::posprinter {

class TNvTags {
public:
    // Appends an empty tag, numbered after the last.
    TNvTag& New();
    // The first tag named `nome` (compared in lower case), or none.
    const TNvTag* AcharTag(const QByteArray& nome) const;
    int Count() const { return int(tags_.size()); }
    const TNvTag& operator[](int i) const { return *tags_[size_t(i)]; }

private:
    std::vector<std::unique_ptr<TNvTag>> tags_;
};

} // namespace nvx::posprinter
