#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "core/impressao/visualizadortexto.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"

namespace nvx::posprinter {

namespace {

// The text documents' view of one coupon viewer of its own: they compose the
// ticket in a list of lines, which fills the viewer's memo when it is printed
// or shown.
class VisualizadorCupom final : public Bib::VisualizadorTexto {
public:
    int Largura() const override { return v_.Largura; }
    int LimLinhas() const override { return v_.LimLinhas; }
    const QString& Margem() const override { return v_.Margem; }
    QStringList& Lista() override { return v_.Lista; }
    QStringList& Cupom() override { return cupom_; }
    bool AtivaMiniImpressora() override { return v_.AtivaMiniImpressora(); }
    void DefinePagina(int linhasItens) override { v_.DefinePagina(linhasItens); }
    void ImprimePagMatricial(bool continua) override { v_.ImprimePagMatricial(continua); }
    void ImprimeCupom() override
    {
        v_.SetLinhasCupom(cupom_);
        v_.BtnOKClick();
    }
    void MostraCupom() override
    {
        v_.SetLinhasCupom(cupom_);
        v_.showModal();
    }

private:
    TFrmVisCupom v_;
    QStringList cupom_;
};

} // namespace

void registraVisualizadorCupom()
{
    Bib::RegistraVisualizadorTexto([] { return std::make_unique<VisualizadorCupom>(); });
}

} // namespace nvx::posprinter
