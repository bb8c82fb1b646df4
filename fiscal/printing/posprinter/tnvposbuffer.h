#pragma once
// The lines queued on the receipt printer for its next print; every change is
// reported so that the printer can print itself past a line limit.
#include <QStringList>
#include <functional>

namespace nvx::posprinter {

class TNvPosBuffer {
public:
    void Add(const QString& linha)
    {
        linhas_ << linha;
        if (onChange_)
            onChange_();
    }
    TNvPosBuffer& operator<<(const QString& linha)
    {
        Add(linha);
        return *this;
    }
    void Clear() { linhas_.clear(); }
    int Count() const { return int(linhas_.size()); }
    const QStringList& Linhas() const { return linhas_; }
    void setOnChange(std::function<void()> f) { onChange_ = std::move(f); }

private:
    QStringList linhas_;
    std::function<void()> onChange_;
};

} // namespace nvx::posprinter
