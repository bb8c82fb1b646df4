#include "fiscal/printing/viscupom/visualizadorcupom.h"
#include "core/impressao/visualizadortexto.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"

namespace nvx::posprinter {

namespace {

// The text documents' view of one coupon viewer of its own.
class VisualizadorCupom final : public Bib::VisualizadorTexto {
public:
    int Largura() const override { return v_.Largura; }
    int LimLinhas() const override { return v_.LimLinhas; }
    const QString& Margem() const override { return v_.Margem; }
    QStringList& Lista() override { return v_.Lista; }
    QStringList& Cupom() override { return v_.Cupom; }
    bool AtivaMiniImpressora() override { return v_.AtivaMiniImpressora(); }
    void DefinePagina(int linhasItens) override { v_.DefinePagina(linhasItens); }
    void ImprimePagMatricial(bool continua) override { v_.ImprimePagMatricial(continua); }
    void ImprimeCupom() override { v_.BtnOKClick(); }

private:
    TFrmVisCupom v_;
};

} // namespace

void registraVisualizadorCupom()
{
    Bib::RegistraVisualizadorTexto([] { return std::make_unique<VisualizadorCupom>(); });
}

} // namespace nvx::posprinter
