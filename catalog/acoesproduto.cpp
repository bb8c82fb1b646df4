/*
 * Carries out what a product list offers for one product: stock windows, the product card, the
 * duplicate warning, deletion and reopening DM->LvEst. The functions work on values or a current
 * row handed in by the caller, or on the current row of the shared DM->LvEst. AbreLvEstProduto
 * moves that shared dataset to one product, and MostraFicha without ready texts reads whatever row
 * it stands on, so the dataset must be placed first.
 */
#include "catalog/acoesproduto.h"
#include "catalog/nomecodigo.h"
#include "catalog/tfrmposest.h"
#include "catalog/tfrmvisproduto.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_produtos.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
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
    // The suppliers are asked by ISBN alone; the code and title only serve the heading of the
    // message.
    const QString estoque = nvx::core::servicosTelas().MostrarEstFFExt(isbn);
    const QString produto = QStringLiteral("Produto: ") + nbook + QLatin1Char(' ') + isbn + QLatin1Char(' ') + titulo;
    nvx::ui::showMessage(produto + QStringLiteral("\rEstoque nos fornecedores: ")
                         + (estoque.trimmed().isEmpty() ? QStringLiteral("Não disponível") : estoque));
}

void MostraFicha(const QString& mensagem, QWidget* pai, const TextosFicha* textos, bool comStatus)
{
    // Ready texts are used whole except for the message, which is set in a copy because the
    // caller's texts are const. On this path LvEst is not read and `comStatus` has no effect.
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
    // A blank publisher code skips the lookup and leaves the field at its default.
    if (!c("PUBLISHER").trimmed().isEmpty())
        t.editora = Bib::NomeFornecedor(c("PUBLISHER"));
    t.espec = NomeDoCodigo("espec", c("SUBJ1"));
    if (comStatus && !c("STATCD").trimmed().isEmpty())
        t.status = Bib::TextoStatusProduto(c("STATCD"));
    t.estoque = Bib::TextoEstoque();
    // SELLPR goes through ConverteMoeda with the row's own MOEDA before it is formatted with two
    // decimals.
    t.preco = formatNumber(Bib::ConverteMoeda(c("MOEDA"), lv[QStringLiteral("SELLPR")].asFloat()), 2);
    AbreFichaProduto(t, pai);
}

void AvisaProdutoCadastrado(const nvx::db::DataSet& produto)
{
    const auto c = [&produto](const char* n) { return produto[QString::fromLatin1(n)].asString(); };
    nvx::ui::warning(QStringLiteral("Produto já cadastrado:\rCódigo: ") + c("nbook") + QStringLiteral("   ISBN: ")
                         + c("isbn1") + QStringLiteral("   Autor: ") + c("author") + QLatin1Char('\r') + c("title")
                         + QStringLiteral("\rEdição: ") + c("edition") + QStringLiteral("   Ano: ") + c("ano"),
                     QStringLiteral("Atenção:"));
}

bool ExcluiProdutoDaLista(nvx::db::DataSet& lista, const QString& tipoLog)
{
    // A closed or empty list has no current row to read, so it ends here before any question is
    // asked.
    if (!lista.active() || lista.isEmpty())
        return false;
    const QString atencao = QString::fromUtf8("Atenção:");
    // Kept in a local so that the question, the usage check, the log row and the delete all work
    // on the same code.
    const QString nbook = lista[QStringLiteral("nbook")].asString();
    if (nvx::ui::ui().message(atencao,
                              QStringLiteral("produto: ") + nbook + QStringLiteral(" - ")
                                  + lista[QStringLiteral("title")].asString()
                                  + QString::fromUtf8("\rConfirma a exclusão?"),
                              nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return false;
    // Every table that refers to a product keeps it: movements, reservations, quotes,
    // supplier and branch orders, import invoices and school lists.
    if (Bib::ProdutoEmUso(nbook)) {
        nvx::ui::warning(QString::fromUtf8("Este produto possui movimentação. Não é possível excluí-lo"), atencao);
        return false;
    }
    {
        // The inner block ends the transaction object's life before the list is read again; the
        // refresh must come after the commit to show the list without the product.
        nvx::db::Transaction t(DM->connection());
        if (!tipoLog.isEmpty())
            Bib::GravaLogUS(tipoLog, QString(), nbook, 0);
        DM->connection().exec(QStringLiteral("delete from livros where nbook=:nbook"), {nbook});
        t.commit();
    }
    lista.refresh();
    return true;
}

void AbreLvEstProduto(const QString& nbook)
{
    DM->LvEst.close();
    // The text from SelectLvEst must end where a where clause can follow. Parameters are set after
    // the statement that names them and before open().
    DM->LvEst.setSql(Bib::SelectLvEst(QStringLiteral(" left join")) + QStringLiteral(" where lv.nbook=:nbook"));
    DM->LvEst.setParam(QStringLiteral("filial"), nvx::core::principal().vFilial);
    DM->LvEst.setParam(QStringLiteral("nbook"), nbook);
    DM->LvEst.open();
}

} // namespace nvx::catalog
