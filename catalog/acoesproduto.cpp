#include "catalog/acoesproduto.h"
#include "catalog/tfrmposest.h"
#include "catalog/tfrmvisproduto.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_produtos.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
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

void MostraFicha(const QString& mensagem, QWidget* pai, const TextosFicha* textos, bool comStatus)
{
    if (textos) {
        TextosFicha t = *textos;
        t.mensagem = mensagem;
        AbreFichaProduto(t, pai);
        return;
    }
    nvx::db::DataSet& lv = DM->LvEst;
    const auto c = [&lv](const char* n) { return lv[QString::fromLatin1(n)].asString(); };
    TextosFicha t;
    t.mensagem = mensagem;
    if (!c("PUBLISHER").trimmed().isEmpty())
        t.editora = Bib::NomeFornecedor(c("PUBLISHER"));
    if (!c("SUBJ1").trimmed().isEmpty()) {
        const QVariant espec =
            DM->connection().scalar(QStringLiteral("select nome from espec where codigo=:c"), {c("SUBJ1")});
        t.espec = nvx::db::Field::isBlank(espec) ? QString() : espec.toString();
    }
    if (comStatus && !c("STATCD").trimmed().isEmpty())
        t.status = Bib::TextoStatusProduto(c("STATCD"));
    t.estoque = Bib::TextoEstoque();
    t.preco = formatNumber(Bib::ConverteMoeda(c("MOEDA"), lv[QStringLiteral("SELLPR")].asFloat()), 2);
    AbreFichaProduto(t, pai);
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
