#pragma once
// The commands of the label being built, in call order.
#include <QByteArray>
#include <QList>

namespace nvx::labels {

class TNvETQCmdList {
public:
    // An empty command is ignored: Add then answers -1.
    int Add(const QByteArray& comando);
    void Insert(int indice, const QByteArray& comando);
    void Clear() { itens_.clear(); }
    int Count() const { return int(itens_.size()); }
    const QByteArray& operator[](int i) const { return itens_[i]; }
    // Every command followed by CR LF.
    QByteArray Text() const;

private:
    QList<QByteArray> itens_;
};

} // namespace nvx::labels
