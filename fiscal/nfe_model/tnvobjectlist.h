#pragma once
#include <memory>
#include <vector>

namespace nvx::nfe {

// The owning list of the document model's collections: New and Add append an
// empty item and return it; items keep their address while the list grows
// and are freed with it.
template <class T>
class TNvObjectList {
public:
    T& New()
    {
        itens_.push_back(std::make_unique<T>());
        return *itens_.back();
    }
    T& Add() { return New(); }
    T& Items(int indice) { return *itens_.at(std::size_t(indice)); }
    const T& Items(int indice) const { return *itens_.at(std::size_t(indice)); }
    T& operator[](int indice) { return Items(indice); }
    const T& operator[](int indice) const { return Items(indice); }
    int Count() const { return int(itens_.size()); }
    void Clear() { itens_.clear(); }

private:
    std::vector<std::unique_ptr<T>> itens_;
};

} // namespace nvx::nfe
