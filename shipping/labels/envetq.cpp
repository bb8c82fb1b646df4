/*
 * Holds the message as UTF-8 for what() and unconverted for message().
 */
#include "shipping/labels/envetq.h"

namespace nvx::labels {

ENvETQ::ENvETQ(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

} // namespace nvx::labels
