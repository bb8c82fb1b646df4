#pragma once
// The ordered list of a component's titles; it owns them.
#include <memory>
#include <vector>

namespace nvx::boleto {

class TNvTitulo;

class TListadeBoletos {
public:
    TListadeBoletos();
    ~TListadeBoletos();
    TListadeBoletos(const TListadeBoletos&) = delete;
    TListadeBoletos& operator=(const TListadeBoletos&) = delete;

    int Count() const { return int(titulos_.size()); }
    TNvTitulo& operator[](int i) const { return *titulos_.at(size_t(i)); }
    // Frees every title.
    void Clear();

private:
    friend class TNvBoleto;
    void Add(std::unique_ptr<TNvTitulo> titulo);
    std::vector<std::unique_ptr<TNvTitulo>> titulos_;
};

} // namespace nvx::boleto
