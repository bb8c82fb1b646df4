/*
 * Holds each tag behind its own pointer, so references from New survive vector growth, and numbers
 * them from 1.
 */
#include "fiscal/printing/posprinter/tnvtags.h"

namespace nvx::posprinter {

TNvTag& TNvTags::New()
{
    tags_.push_back(std::make_unique<TNvTag>());
    tags_.back()->Sequencia = int(tags_.size());
    return *tags_.back();
}

const TNvTag* TNvTags::AcharTag(const QByteArray& nome) const
{
    const QByteArray n = nome.toLower();
    for (const auto& t : tags_)
        if (t->Nome() == n)
            return t.get();
    return nullptr;
}

} // namespace nvx::posprinter
