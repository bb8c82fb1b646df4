#include "catalog/acoesproduto.h"
#include "catalog/tfrmposest.h"
#include "core/bib/bib_busca.h"
#include "core/forms/telas.h"
#include "core/principal/servicos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

namespace nvx::catalog {

using nvx::core::DM;

void MostraEstoqueFiliais(nvx::db::DataSet& produto, QWidget* pai)
{
    TFrmPosEst f(pai);
    f.Mostra(produto);
    nvx::ui::ui().runModal(f);
}

void MostraEstoqueFornecedores(const QString& nbook, const QString& isbn, const QString& titulo)
{
    const QString estoque = nvx::core::servicosTelas().MostrarEstFFExt(isbn);
    const QString produto = QStringLiteral("Produto: ") + nbook + QLatin1Char(' ') + isbn + QLatin1Char(' ') + titulo;
    nvx::ui::showMessage(produto + QStringLiteral("\rEstoque nos fornecedores: ")
                         + (estoque.trimmed().isEmpty() ? QStringLiteral("Não disponível") : estoque));
}

void MostraFicha()
{
    // The card with cover and synopsis is a screen of its own, opened by name.
    nvx::core::abreTela({QStringLiteral("TFrmVisProduto"), {}}, QStringLiteral("BtnFichaClick"));
}

void AbreLvEstProduto(const QString& nbook)
{
    DM->LvEst.close();
    DM->LvEst.setSql(Bib::SelectLvEst(QStringLiteral(" left join")) + QStringLiteral(" where lv.nbook=:nbook"));
    DM->LvEst.setParam(QStringLiteral("filial"), nvx::core::principal().vFilial);
    DM->LvEst.setParam(QStringLiteral("nbook"), nbook);
    DM->LvEst.open();
}

} // namespace nvx::catalog
