#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmcadev.h"
#include "catalog/tfrmconserv.h"
#include "catalog/tfrmctdiraut.h"
#include "catalog/tfrmdolar.h"
#include "catalog/tfrmeditoras_ev.h"
#include "catalog/tfrmestantes.h"
#include "catalog/tfrmexpexcel.h"
#include "catalog/tfrmimpxlsusados.h"
#include "catalog/tfrmlvativo.h"
#include "catalog/tfrmpesq.h"
#include "core/forms/telas.h"
#include "sales/pedido/telapedido.h"

namespace nvx::catalog {

namespace {

// In order mode each product added lands in the open order: its header totals, the
// totals shown and the save button follow.
void avisaPedido()
{
    if (nvx::sales::TelaPedido* pedido = nvx::sales::TelaPedidoAberta())
        pedido->ItemIncluido();
}

// A screen the command opens as it is: created, shown modally, freed.
template<class Tela>
void registraSimples(const char* nome)
{
    nvx::core::registraTela(QString::fromLatin1(nome), [](const nvx::core::PresetTela&) {
        Tela f;
        f.showModal();
    });
}

} // namespace

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPesq"), [](const PresetTela& preset) {
        TFrmPesq f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.aposIncluir = avisaPedido;
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCons"), [](const PresetTela& preset) {
        TFrmCons f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.aposIncluir = avisaPedido;
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
    registraSimples<TFrmExpExcel>("TFrmExpExcel");
    registraSimples<TFrmDolar>("TFrmDolar");
    registraSimples<TFrmConserv>("TFrmConserv");
    registraSimples<TFrmEstantes>("TFrmEstantes");
    registraSimples<TFrmEditoras_EV>("TFrmEditoras_EV");
    registraSimples<TFrmLvAtivo>("TFrmLvAtivo");
    registraSimples<TFrmCadEV>("TFrmCadEV");
    registraSimples<TFrmImpXLSUsados>("TFrmImpXLSUsados");
    registraSimples<TFrmCtDirAut>("TFrmCtDirAut");
}

} // namespace nvx::catalog
