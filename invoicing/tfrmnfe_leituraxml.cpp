// The reading of another party's NF-e into the order's item buffer: each item of the
// loaded document matched to the catalog, placed against the earlier movements it
// settles, priced and taxed, with the problems listed in the history window.
#include "invoicing/tfrmnfe.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/impressaonfe.h"
#include "platform/base/utf8.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/vinculaitem.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QHash>
#include <QTime>

#include <cmath>
#include <optional>

namespace nvx::invoicing {

namespace {

using core::DM;

// The catalog match of an item: the product with its type's name, unit and entry CSTs.
const QString kSelecaoLvTp = QStringLiteral(
    "select l.nbook, l.isbn1, l.title, l.author, l.edition, l.ano, l.nsuppl, l.prcusto, l.di, l.tpprod, l.publisher,"
    " t.nome, t.un, t.cstipie, t.cstpise, t.cstcofinse");
// The branch's stock of the product, for the readings whose CFOP depends on it.
const QString kEstoqueLvTp = QStringLiteral(
    ", (select count(*) from estoque e where e.nbook = l.nbook and e.filial = :filial) as est_linhas,"
    " (select sum(coalesce(e.disp, 0) + coalesce(e.exame, 0) + coalesce(e.ev, 0) + coalesce(e.dp, 0)) from estoque e"
    " where e.nbook = l.nbook and e.filial = :filial) as est_proprio,"
    " (select sum(coalesce(e.consig, 0)) from estoque e where e.nbook = l.nbook and e.filial = :filial) as est_consig");
// The left join keeps a product whose type has no row. Its CST columns are then null, and
// CadastroIncompleto reports it instead of the product dropping out of the search. The text ends
// in "where", so a condition must follow.
const QString kOrigemLvTp = QStringLiteral(" from livros l left join tipo_produto t on t.codigo = l.tpprod where ");

// The text is cut to one character less than the column, which leaves at least one blank between
// columns. With width 14, a code of 20 characters keeps 13 and gets one blank.
QString ColunaHistorico(const QString& texto, int largura)
{
    return texto.left(largura - 1).leftJustified(largura, QLatin1Char(' '));
}

// An operation must be exactly one character, so an empty or longer code matches nothing. In a
// list such as "034 78FLQS" the blank is itself a valid code.
bool OperacaoEm(const QString& op, const char* codigos)
{
    return op.size() == 1 && QByteArray(codigos).contains(op.at(0).toLatin1());
}

// The share of an item's totals that belongs to one row: 3 of 4 gives 0.75. A whole of 0 gives 1
// instead of dividing by zero, so the totals then go to the row undivided.
double Razao(double parte, double todo)
{
    return todo == 0 || parte == todo ? 1.0 : parte / todo;
}

void Grava(db::DataSet& ds, const char* campo, const QVariant& valor)
{
    ds[QString::fromLatin1(campo)] = valor;
}

// The ISBN kept for an item the catalog does not know: its EAN of 12 or 13
// characters, else such a code, else a code of 10 or more whose digits begin "85".
QString IsbnSemCadastro(const QString& eanItem, const QString& codigoItem)
{
    // Lengths are tested before content, and the EAN has priority over the item code. The code
    // "8500000000" fails the length tests but starts with "85" and is kept, a longer one is cut to
    // 13 characters, and "1234567890" gives an empty string. The "85" test looks at the digits
    // only, while the value returned is the code as written.
    const QString ean = eanItem.trimmed();
    const QString cprod = codigoItem.trimmed();
    if (ean.size() == 12 || ean.size() == 13)
        return ean;
    if (cprod.size() == 12 || cprod.size() == 13)
        return cprod;
    if (cprod.size() >= 10 && Bib::SoNumeros(cprod).startsWith(QLatin1String("85")))
        return cprod.left(13);
    return QString();
}

// Steps 1-2 of a new AuxPed row: the item's line, code, ISBN and title; with the
// product (LvTp on its row, `editoraCurta` its publisher's short name) its cost, type,
// unit, branch and publisher; NCM and list price from the document.
void DadosDoItem(db::DataSet& ap, db::Query& lvtp, int item, const QString& nbook, const QString& isbn,
                 const QString& titulo, const QString* editoraCurta, const QString& ncm, double vUnCom)
{
    // NLINHA is the item's zero-based position in the document. Rows split from one item therefore
    // carry the same number, which ties them back to that item.
    Grava(ap, "NLINHA", item);
    Grava(ap, "NBOOK", nbook);
    Grava(ap, "ISBN", isbn);
    Grava(ap, "TITULO", titulo.left(75));
    // A non-null pointer also tells that lvtp stands on the product's row. Without it none of
    // these columns may be read, since lvtp could be empty or on another product.
    if (editoraCurta) {
        Grava(ap, "PRCUSTO", lvtp[QStringLiteral("PRCUSTO")].asFloat());
        Grava(ap, "DI", lvtp[QStringLiteral("DI")].asString());
        Grava(ap, "TPPROD", lvtp[QStringLiteral("TPPROD")].asString());
        Grava(ap, "UN", lvtp[QStringLiteral("UN")].asString());
        Grava(ap, "ST", QStringLiteral("I"));
        Grava(ap, "FILIAL", core::principal().vFilial);
        Grava(ap, "SHORTN", *editoraCurta);
    }
    // The NCM is limited to its 8 digits. PRLISTA takes the document's unit price before any
    // discount, while PRUNIT is set later by PrecoDoItem.
    Grava(ap, "NCM", ncm.left(8));
    Grava(ap, "PRLISTA", vUnCom);
}

// Step 4: the net unit price and the discount in percent (the unit price for a
// quantity 0, no discount for a value 0); the earlier price cleared when equal; a
// zero cost takes the price.
void PrecoDoItem(db::DataSet& ap, double vUnCom, double valor, double desconto, double quantidade)
{
    // A value of 100 with a discount of 10 over 4 units gives a net unit price of 22.50 and a
    // discount of 10 percent. The figures are those of the whole item, so rows split from it get
    // the same price and percentage.
    double prunit = vUnCom;
    if (desconto > 0) {
        if (quantidade != 0)
            prunit = (valor - desconto) / quantidade;
        Grava(ap, "DESCONTO", valor == 0 ? 0.0 : desconto / valor * 100);
    } else {
        Grava(ap, "DESCONTO", 0.0);
    }
    Grava(ap, "PRUNIT", prunit);
    // The comparison is made at two decimals, so 22.50 and 22.504 count as equal. An earlier price
    // that remains after this therefore marks a real difference from the present one.
    if (!ap[QStringLiteral("PRUNITANT")].isNull()
        && Bib::Arredonda(2, ap[QStringLiteral("PRUNITANT")].asFloat()) == Bib::Arredonda(2, prunit))
        ap[QStringLiteral("PRUNITANT")].clear();
    // The cost is compared after the net price is known, because a product without a cost takes
    // the price after the discount, not the list price.
    if (ap[QStringLiteral("PRCUSTO")].asFloat() == 0)
        Grava(ap, "PRCUSTO", prunit);
}

} // namespace

// What one reading reads once for all its items: the facts of the order engine's
// CFOP for the operation and party, and the publishers' short names.
struct LeituraItens {
    // Whether the items' CFOP depends on the products' stock.
    bool comEstoque = false;
    // The operation, party type, state and taxpayer flag for which cfop was read. CFOPDoItem reads
    // the facts again when this key changes.
    QString chaveCFOP;
    std::optional<sales::ContextoCFOP> cfop;
    // Filled on demand by EditoraCurta. PreparaBufferItens creates a new LeituraItens for each
    // reading, so a changed publisher is seen in the next one.
    QHash<QString, QString> editoras;
};

// Looks each distinct publisher up once in a reading and serves repeats from the hash, which
// matters for a document with many items from one publisher. It needs leitura_, so
// PreparaBufferItens must have run.
QString TFrmNFE::EditoraCurta(const QString& publisher)
{
    auto it = leitura_->editoras.constFind(publisher);
    if (it == leitura_->editoras.constEnd())
        it = leitura_->editoras.insert(publisher, Bib::ShortEditora(publisher));
    return it.value();
}

QString TFrmNFE::CFOPDoItem(const QString& nbook, bool comProduto, const QString& cfopDocumento, const QString& op,
                            const QString& fj, const QString& uf, const QString& uso, bool contribuinte,
                            const QString& cst)
{
    // An item without a catalog code has no product to derive a CFOP from and keeps the document's
    // own, cut to 4 characters.
    if (nbook.isEmpty())
        return cfopDocumento.left(4);
    // Operation "B" mirrors the issuer's CFOP to the receiving side: "5102" becomes "1102" and
    // "6102" becomes "2102". A first digit other than 5 or 6 gives an empty CFOP.
    if (op == QLatin1String("B")) {
        if (cfopDocumento.startsWith(QLatin1Char('5')))
            return QLatin1Char('1') + cfopDocumento.mid(1, 3);
        if (cfopDocumento.startsWith(QLatin1Char('6')))
            return QLatin1Char('2') + cfopDocumento.mid(1, 3);
        return QString();
    }
    const QString chave = op + QLatin1Char('|') + fj + QLatin1Char('|') + uf + QLatin1Char('|') + QString::number(contribuinte);
    // The operation and party facts are the same for the items of one reading, so they are read
    // for the first item that needs them and kept until the key differs.
    if (!leitura_->cfop || leitura_->chaveCFOP != chave) {
        leitura_->cfop = sales::LeContextoCFOP(op, fj, uf, contribuinte);
        leitura_->chaveCFOP = chave;
    }
    sales::ProdutoCFOP produto;
    // "DUPLIC" is a marker for several matches and not a product, so the CFOP is then decided from
    // the operation and party with an empty product.
    if (nbook != QLatin1String("DUPLIC")) {
        produto.codigo = nbook;
        // With comProduto set, LvTp must stand on this product's row, because the publisher and
        // the stock columns are read from it. The callers ensure that by locating the code before
        // they call.
        if (comProduto) {
            produto.editora = LvTp[QStringLiteral("PUBLISHER")].asString().trimmed();
            std::optional<sales::EstoqueProduto> estoque;
            // EST_LINHAS separates a product with no stock row from one whose rows add up to zero:
            // only the former leaves estoque empty. The stock columns exist in LvTp only when
            // comEstoque is set, so that test must come first.
            if (leitura_->comEstoque && LvTp[QStringLiteral("EST_LINHAS")].asInteger() > 0)
                estoque = sales::EstoqueProduto{LvTp[QStringLiteral("EST_PROPRIO")].asFloat(),
                                                LvTp[QStringLiteral("EST_CONSIG")].asFloat()};
            produto.consignado = sales::ProdutoConsignado(leitura_->cfop->base, estoque);
        } else if (leitura_->comEstoque) {
            // Without a row in LvTp the consignment question is answered from the product code
            // alone.
            produto.consignado = sales::ProdutoConsignado(nbook);
        }
    }
    // The item's CST also has a part in the choice, through the test for tax substitution, so
    // callers must settle the CST before asking for the CFOP.
    return sales::DefineCFOP(*leitura_->cfop, produto, uso, Bib::CSTComST(cst)).left(4);
}

void TFrmNFE::AbreLvTp(const QString& condicao, const QVariantMap& parametros)
{
    // The same search of the next item runs on the statement already prepared.
    const QString sql = kSelecaoLvTp + (leitura_->comEstoque ? kEstoqueLvTp : QString()) + kOrigemLvTp + condicao;
    // The query is closed before parameters change, and its text is replaced only if it differs,
    // which keeps the prepared statement between items.
    LvTp.close();
    if (LvTp.sql() != sql)
        LvTp.setSql(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        LvTp.setParam(it.key(), it.value());
    // The branch parameter occurs only in the stock columns, so it is set only when they are part
    // of the statement.
    if (leitura_->comEstoque)
        LvTp.setParam(QStringLiteral("filial"), core::principal().vFilial);
    LvTp.open();
}

// Tells whether the product on the current row lacks any of the three entry CSTs that come from
// its type, and lists it in the history if so. An empty search gives false, since the callers
// handle unknown items separately. Only the current row is judged, so LvTp must be on its first
// row beforehand.
bool TFrmNFE::CadastroIncompleto()
{
    if (LvTp.isEmpty()
        || !(LvTp[QStringLiteral("CSTIPIE")].isNull() || LvTp[QStringLiteral("CSTPISE")].isNull()
             || LvTp[QStringLiteral("CSTCOFINSE")].isNull()))
        return false;
    Historico(LvTp[QStringLiteral("NBOOK")].asString(), LvTp[QStringLiteral("TITLE")].asString().left(50),
              LvTp[QStringLiteral("TPPROD")].asString(),
              LvTp[QStringLiteral("NOME")].asString().trimmed() + QStringLiteral(" - cadastro incompleto"));
    return true;
}

// Must run before the first item of a reading. It reopens the item buffer without the filter of an
// earlier use and replaces the caches in leitura_, which EditoraCurta, AbreLvTp and CFOPDoItem use
// without testing for null.
void TFrmNFE::PreparaBufferItens(const QString& vOp, const QString& vTipoUtilizacao)
{
    db::DataSet& ap = DM->AuxPed;
    ap.close();
    ap.setFiltered(false);
    ap.setFilter(QString());
    ap.enableControls();
    DM->vNint = 0;
    ap.open();
    leitura_ = std::make_shared<LeituraItens>();
    // Decided once for the reading, because it fixes both the columns AbreLvTp selects and the
    // columns CFOPDoItem may read.
    leitura_->comEstoque = sales::CFOPUsaConsignacao(vOp, vTipoUtilizacao);
}

// Builds the condition for a SAT item, which matches either the product code or the EAN against
// the ISBN. Parametros is replaced as a whole and UsaCodFF is always cleared, so nothing carries
// over from an earlier item.
QString TFrmNFE::MontaPesqLvSAT(const QString& vEan, const QString& vProd, const QString&, bool& UsaCodFF,
                                QVariantMap& Parametros)
{
    UsaCodFF = false;
    Parametros = {{QStringLiteral("nbook"), vProd.trimmed()}, {QStringLiteral("ean"), vEan.trimmed()}};
    return QStringLiteral("(l.nbook = :nbook or l.isbn1 = :ean)");
}

// Reads the items of the loaded SAT receipt into the buffer, one row for each. A problem with one
// item is listed and remembered but does not stop the loop, so the user gets the full list in one
// pass. False means that at least one item had an incomplete or unknown product type.
bool TFrmNFE::RotImpSAT(const QString& vOp, const QString& vCF, const QString& vTipo, const QString& vFJ,
                        const QString& vUF, const QString& vTipoUtilizacao, bool Contribuinte)
{
    PreparaBufferItens(vOp, vTipoUtilizacao);
    const cfe::TCFe& cupom = impressao_->NvSAT.CFe();
    bool falhou = false;
    core::Ampulheta ampulheta;
    for (int i = 0; i < cupom.Det.Count(); ++i) {
        const cfe::TProd& prod = cupom.Det.Items(i).Prod;
        bool UsaCodFF = false;
        QVariantMap parametros;
        // AbreLvTp takes parametros by reference, so it sees the values that the search builder
        // has just filled in, whichever argument is evaluated first.
        AbreLvTp(MontaPesqLvSAT(prod.cEAN, prod.cProd, vCF, UsaCodFF, parametros), parametros);
        LvTp.first();
        // The check stands to the left of the "or" on purpose: in the other order an earlier
        // failure would skip it, and later incomplete products would not be listed.
        falhou = CadastroIncompleto() || falhou;
        // Fractions are dropped, not rounded: 2.7 units are read as 2.
        const int qtde = int(std::trunc(prod.qCom.toDouble()));
        // Several matches are not set apart here: the first row found is taken as the product.
        if (!LvTp.isEmpty()) {
            IncluiItemSAT(LvTp[QStringLiteral("NBOOK")].asString().trimmed(),
                          LvTp[QStringLiteral("ISBN1")].asString().trimmed(),
                          Bib::MontaDescricao(LvTp[QStringLiteral("AUTHOR")].asString(),
                                              LvTp[QStringLiteral("TITLE")].asString(),
                                              LvTp[QStringLiteral("EDITION")].asString(),
                                              LvTp[QStringLiteral("ANO")].asString()),
                          LvTp[QStringLiteral("NSUPPL")].asString().trimmed(), vTipoUtilizacao, vOp, vUF, vFJ, vCF,
                          vTipo, Contribuinte, i, qtde, false);
        } else {
            IncluiItemSAT(QString(), IsbnSemCadastro(prod.cEAN, prod.cProd), prod.xProd, QString(), vTipoUtilizacao,
                          vOp, vUF, vFJ, vCF, vTipo, Contribuinte, i, qtde, false);
            // The row has already been added at this point. An NCM without a product type marks
            // the reading as failed but does not remove the item from the buffer.
            if (!AchaTpProd(prod.NCM)) {
                Historico(prod.cEAN, prod.xProd.left(50), prod.NCM, u8(" Tipo de Produto não cadastrado"));
                falhou = true;
            }
        }
    }
    OBSXML = cupom.InfAdic.infCpl;
    return !falhou;
}

// Writes one buffer row for one receipt item and returns 0, as nothing is ever left over: no
// earlier movements are linked here. The buffer must be open and LvTp must still hold the search
// for this item.
int TFrmNFE::IncluiItemSAT(const QString& vNbook, const QString& vISBN, const QString& vTitulo, const QString&,
                           const QString& vTipoUtilizacao, const QString& vOP, const QString& vUF, const QString& vFJ,
                           const QString&, const QString&, bool Contribuinte, int Item, int vQtde, bool)
{
    const cfe::TDetCollectionItem& det = impressao_->NvSAT.CFe().Det.Items(Item);
    const cfe::TProd& prod = det.Prod;
    db::DataSet& ap = DM->AuxPed;
    // Locating the code puts LvTp on the product's row, which DadosDoItem and CFOPDoItem then
    // read. An item without a code skips this and gets only what the document says.
    const bool comProduto = !vNbook.isEmpty() && LvTp.locate(QStringLiteral("NBOOK"), vNbook);
    ap.append();
    const QString curta = comProduto ? EditoraCurta(LvTp[QStringLiteral("PUBLISHER")].asString()) : QString();
    DadosDoItem(ap, LvTp, Item, vNbook, vISBN, vTitulo, comProduto ? &curta : nullptr, prod.NCM, prod.vUnCom);
    Grava(ap, "QTDE", vQtde);
    Grava(ap, "QTDE_XML", vQtde);
    // The price is worked out with the quantity as written in the receipt, not with the truncated
    // one stored in QTDE.
    PrecoDoItem(ap, prod.vUnCom, prod.vProd.toDouble(), prod.vDesc.toDouble(), prod.qCom.toDouble());
    Grava(ap, "VALOR", prod.vProd.toDouble() - prod.vDesc.toDouble());
    Grava(ap, "ORIG", nfe::OrigemMercadoriaParaTexto(det.Imposto.ICMS.orig));
    const QString cst = nfe::CSOSNParaTexto(det.Imposto.ICMS.CSOSN);
    Grava(ap, "CST", cst);
    // The receipt's ICMS amounts are not taken over; the three fields are written as zero so that
    // they are not left null.
    for (const char* campo : {"BASEICMS", "ALIQICMS", "VICMS"})
        Grava(ap, campo, 0.0);
    Grava(ap, "CFOP", CFOPDoItem(vNbook, comProduto, prod.CFOP, vOP, vFJ, vUF, vTipoUtilizacao, Contribuinte, cst));
    ap.post();
    return 0;
}

// Adds one line in columns of 14, 51 and 10 characters, followed by the error text. The heading
// written by ImportarXML uses the same 14 and 51, so changing a width here means changing it
// there.
void TFrmNFE::Historico(const QString& codigo, const QString& descricao, const QString& tipo, const QString& erro)
{
    Memo->appendPlainText(ColunaHistorico(codigo, 14) + ColunaHistorico(descricao, 51) + ColunaHistorico(tipo, 10)
                          + erro);
}

// Shows the history window, runs the reading and closes the window again if it succeeded. The NF-e
// must already be loaded in NvNFe, since RotImpXML takes its first document.
bool TFrmNFE::ImportarXML(const QString& vOp, const QString& vCF, const QString& vTipo, const QString& vFJ,
                          const QString& vUF, const QString& vTipoUtilizacao, bool Contribuinte)
{
    lblStatus->setText(QStringLiteral("Importando arquivo XML"));
    show();
    raise();
    Memo->clear();
    Memo->appendPlainText(u8("Histórico da Importação XML"));
    Memo->appendPlainText(u8(">>> Início do processamento: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    Memo->appendPlainText(QString());
    Memo->appendPlainText(QStringLiteral("Código/ISBN   ") + u8("Descrição do Produto").leftJustified(51, QLatin1Char(' '))
                          + QStringLiteral("NCM/Tipo   Erro encontrado"));
    const bool ok = RotImpXML(vOp, vCF, vTipo, vFJ, vUF, vTipoUtilizacao, Contribuinte);
    Memo->appendPlainText(QString());
    Memo->appendPlainText(QStringLiteral(">>> Fim do processamento: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    lblStatus->setText(QStringLiteral("Erros encontrados na importação XML:"));
    // After a failure the window stays open with the list of problems, and only then are the two
    // buttons enabled, so that the user can decide. A successful reading needs no answer.
    if (ok) {
        hide();
    } else {
        BtnOK->setEnabled(true);
        BtnCancelar->setEnabled(true);
    }
    return ok;
}

// Reads the items of the loaded NF-e into the buffer. Exactly one catalog match leads to rows with
// that product, possibly several if the quantity is split among earlier movements, while no match
// or several lead to one call without a chosen product. Problems are collected over the whole
// document before the result is returned.
bool TFrmNFE::RotImpXML(const QString& vOp, const QString& vCF, const QString& vTipo, const QString& vFJ,
                        const QString& vUF, const QString& vTipoUtilizacao, bool Contribuinte)
{
    // 1.
    PreparaBufferItens(vOp, vTipoUtilizacao);
    const nfe::TNFe& nota = NvNFe->NotasFiscais().Items(0).NFe();
    bool falhou = false;
    core::Ampulheta ampulheta;
    // 2.
    for (int i = 0; i < nota.Det.Count(); ++i) {
        const nfe::TProd& prod = nota.Det.Items(i).Prod;
        bool UsaCodFF = false;
        QVariantMap parametros;
        const QString condicao = MontaPesqLv(prod.cEAN, prod.cProd, vCF, UsaCodFF, parametros);
        // Only active products are searched. The parameter is added after MontaPesqLv has filled
        // the map, and it must match the condition joined to the search text below.
        parametros.insert(QStringLiteral("ativo"), true);
        AbreLvTp(condicao + QStringLiteral(" and l.ativo = :ativo"), parametros);
        const int achados = LvTp.recordCount();
        LvTp.first();
        // 2.2
        falhou = CadastroIncompleto() || falhou;
        const double qCom = prod.qCom.toDouble();
        const int qtde = int(std::trunc(qCom));
        // A quantity of 2.5 is read as 2 and noted in the history. The note alone does not make
        // the reading fail.
        if (double(qtde) != qCom)
            Historico(prod.cEAN, prod.xProd.left(50), prod.NCM,
                      QStringLiteral(" Quantidade fracionada %1 lida como %2").arg(qCom).arg(qtde));
        if (achados == 1) {
            // 2.3
            const QString nbook = LvTp[QStringLiteral("NBOOK")].asString().trimmed();
            const QString isbn = LvTp[QStringLiteral("ISBN1")].asString().trimmed();
            const QString titulo = Bib::MontaDescricao(LvTp[QStringLiteral("AUTHOR")].asString(),
                                                       LvTp[QStringLiteral("TITLE")].asString(),
                                                       LvTp[QStringLiteral("EDITION")].asString(),
                                                       LvTp[QStringLiteral("ANO")].asString());
            const QString nsuppl = LvTp[QStringLiteral("NSUPPL")].asString().trimmed();
            // The result is the quantity not yet placed. If 6 of 10 units settle one earlier
            // movement, the row takes 6 and the call returns 4, which the loop below places in a
            // further row for the same item.
            int resta = IncluiItemXML(nbook, isbn, titulo, nsuppl, vTipoUtilizacao, vOp, vUF, vFJ, vCF, vTipo,
                                      Contribuinte, i, qtde, UsaCodFF);
            // Operation "U" is limited to the first row, and a remainder is not followed up for
            // it.
            while (vOp != QLatin1String("U") && resta > 0) {
                const int antes = resta;
                resta = IncluiItemXML(nbook, isbn, titulo, nsuppl, vTipoUtilizacao, vOp, vUF, vFJ, vCF, vTipo,
                                      Contribuinte, i, resta, UsaCodFF);
                // A row that placed nothing has placed the rest unlinked: the reading
                // always ends.
                if (resta >= antes)
                    break;
            }
        } else {
            // 2.4
            const QString nsuppl = UsaCodFF ? Bib::SoNumeros(prod.cProd) : QString();
            // An empty code stands for an unknown product and "DUPLIC" for several candidates.
            // LvTp still holds the candidates, and IncluiItemXML can pick one of them by its
            // earlier movement when the item is a return.
            IncluiItemXML(achados == 0 ? QString() : QStringLiteral("DUPLIC"), IsbnSemCadastro(prod.cEAN, prod.cProd),
                          prod.xProd, nsuppl,
                          vTipoUtilizacao, vOp, vUF, vFJ, vCF, vTipo, Contribuinte, i, qtde, UsaCodFF);
            if (!AchaTpProd(prod.NCM)) {
                Historico(prod.cEAN, prod.xProd.left(50), prod.NCM, u8(" Tipo de Produto não cadastrado"));
                falhou = true;
            }
        }
    }
    // 3.-4.
    OBSXML = nota.InfAdic.infCpl;
    return !falhou;
}

// Appends one row for an item: it looks for the earlier movement, links it, then stores the
// quantity, prices, taxes and CFOP. The return value is the quantity that did not fit in this row.
// Totals are shared out by the quantity placed, so rows split from one item together carry its
// amounts.
int TFrmNFE::IncluiItemXML(const QString& vNbook, const QString& vISBN, const QString& vTitulo, const QString& vNSuppl,
                           const QString& vTipoUtilizacao, const QString& vOP, const QString& vUF, const QString& vFJ,
                           const QString& vCF, const QString& vTipo, bool Contribuinte, int Item, int vQtde,
                           bool UsaCodFF)
{
    const nfe::TNFe& nota = NvNFe->NotasFiscais().Items(0).NFe();
    const nfe::TDetCollectionItem& det = nota.Det.Items(Item);
    const nfe::TProd& prod = det.Prod;
    const nfe::TICMS& icms = det.Imposto.ICMS;
    db::DataSet& ap = DM->AuxPed;
    QString nbook = vNbook;
    int colocada = 0;
    bool vinculou = false;
    // 3. Returns and settlements of an imported invoice: the party's earlier movements.
    QVariantMap referencia;
    // The operation code alone is not enough: the search for earlier movements also needs the
    // import flag of the context. Without it these operations take the general linking branch
    // further down.
    const bool devolucao = OperacaoEm(vOP, "034 78FLQS") && core::contexto().RotImpNFe;
    if (devolucao) {
        // The type decides where the party's movements are kept: "F" reads movfor and any other
        // type reads movcli.
        const QString tabela = vTipo == QLatin1String("F") ? QStringLiteral("movfor") : QStringLiteral("movcli");
        const QString nfAnterior = AchaNFAntEmitida(prod.xProd);
        QStringList produtos;
        // With several catalog matches all of them become candidates. The first one with an
        // earlier movement for this party and branch replaces "DUPLIC" as the row's product.
        if (nbook == QLatin1String("DUPLIC")) {
            for (LvTp.first(); !LvTp.eof(); LvTp.next())
                produtos << LvTp[QStringLiteral("NBOOK")].asString().trimmed();
        } else if (!nbook.isEmpty()) {
            produtos << nbook;
        }
        for (const QString& produto : produtos) {
            // Only the table name is joined into the text, and it can take just the two values
            // chosen above. The party, branch, product and invoice number are bound as values.
            QString sql = QStringLiteral("select m.nreg, m.op, c.nf, m.prunit from ") + tabela
                          + QStringLiteral(" m join ctr c on c.nped = m.nped where c.cliforn = ? and m.filial = ?"
                                           " and m.nbook = ?");
            QVariantList valores{vCF, core::principal().vFilial, produto};
            // When AchaNFAntEmitida finds an invoice number in the item's description, the search
            // is narrowed to that invoice. Otherwise any invoice of the party will do.
            if (!nfAnterior.isEmpty()) {
                sql += QStringLiteral(" and c.nf = ?");
                valores << nfAnterior.toInt();
            }
            // Ordering by nreg with a limit of 1 takes the movement with the lowest number, so the
            // same data leads to the same link.
            QSqlQuery& q = DM->connection().select(sql + QStringLiteral(" order by m.nreg limit 1"), valores);
            if (q.next()) {
                referencia = {{QStringLiteral("NREG"), q.value(0)}, {QStringLiteral("OP"), q.value(1)},
                              {QStringLiteral("NF"), q.value(2)}, {QStringLiteral("PRUNIT"), q.value(3)}};
                nbook = produto;
                break;
            }
        }
        // Both outcomes are listed, so the history shows for each return which movement was used
        // or that none was found. Neither line makes the reading fail.
        Historico(nbook, prod.xProd.left(50), nfAnterior,
                  referencia.isEmpty() ? u8(" Sem movimento anterior do produto para a parte")
                                       : QStringLiteral(" Movimento anterior ") + referencia.value(QStringLiteral("NREG")).toString());
    }
    // LvTp is located again even if it was on the right row before, because the loop over the
    // candidates leaves it elsewhere and nbook may have changed.
    const bool comProduto = !nbook.isEmpty() && nbook != QLatin1String("DUPLIC")
                            && LvTp.locate(QStringLiteral("NBOOK"), nbook);
    ap.append();
    // 1.-2.
    const QString curta = comProduto ? EditoraCurta(LvTp[QStringLiteral("PUBLISHER")].asString()) : QString();
    DadosDoItem(ap, LvTp, Item, nbook, vISBN, vTitulo, comProduto ? &curta : nullptr, prod.NCM, prod.vUnCom);
    // 3. Each placement links the row to the earlier pending movement it settles.
    if (OperacaoEm(vOP, "56A")) {
        // These operations may draw on several earlier movements for one row, so the remaining
        // quantity is offered again until it is used up or nothing more is placed. With 10 units
        // and placements of 4 and 6 the loop ends after two rounds.
        while (colocada < vQtde) {
            const int p = sales::VinculaItemAnterior(vOP, vQtde - colocada);
            if (p <= 0)
                break;
            colocada += p;
            vinculou = true;
        }
    } else if (devolucao) {
        // A return is linked only to the movement found above. Without one no link is tried, and
        // the quantity is settled by the fallback below.
        if (!referencia.isEmpty()) {
            colocada = sales::VinculaItemAnterior(vOP, vQtde, referencia);
            vinculou = colocada > 0;
        }
    } else {
        colocada = sales::VinculaItemAnterior(vOP, vQtde);
        vinculou = colocada > 0;
    }
    colocada = std::min(colocada, vQtde);
    // If nothing was placed, or "5", "6" or "A" placed only part, this row takes the whole
    // quantity and nothing is left to return. With 7 of 10 linked under "5", the history notes 3
    // without a link and the row stores 10. Other operations keep a partial placement and return
    // the rest.
    if (colocada <= 0 || (OperacaoEm(vOP, "56A") && colocada < vQtde)) {
        // A return without any link is not noted here, because the search above has already listed
        // it.
        if (vinculou || !devolucao)
            Historico(nbook, prod.xProd.left(50), prod.NCM, u8(" Quantidade colocada sem vínculo: ")
                                                                + QString::number(vQtde - std::max(colocada, 0)));
        colocada = vQtde;
    }
    Grava(ap, "QTDE", colocada);
    Grava(ap, "QTDE_XML", colocada);
    // The share of the document's item held by this row: 6 of 10 units give 0.6. It multiplies
    // amounts and tax bases below, while rates and unit prices are stored unscaled. The divisor is
    // the document's quantity before truncation, so 2 of 2.5 units give 0.8.
    const double r = Razao(colocada, prod.qCom.toDouble());
    // 4.
    const double valor = prod.vProd.toDouble();
    const double desconto = prod.vDesc.toDouble();
    PrecoDoItem(ap, prod.vUnCom, valor, desconto, prod.qCom.toDouble());
    // 5.-6.
    Grava(ap, "VALOR", r * (valor - desconto));
    Grava(ap, "VFRETE", r * prod.vFrete.toDouble());
    Grava(ap, "VSEG", r * prod.vSeg.toDouble());
    // Held in a variable and written only after the taxes, because substitution tax and IPI may
    // still be added to it.
    double outras = r * prod.vOutro.toDouble();
    // The supplier's own code is kept only for a known product that was searched by that code, and
    // is cut to 10 characters.
    if (UsaCodFF && comProduto)
        Grava(ap, "USUARIO", vNSuppl.left(10));
    Grava(ap, "ORIG", nfe::OrigemMercadoriaParaTexto(icms.orig));
    // 7.
    const bool simples = nota.Emit.CRT == nfe::crtSimplesNacional;
    // The IPI CST comes from the catalog's entry setting, not from the document, and is empty when
    // the product is unknown.
    const QString cstipi = comProduto ? LvTp[QStringLiteral("CSTIPIE")].asString().trimmed() : QString();
    const double vIPI = det.Imposto.IPI.vIPI.toDouble();
    QString cst;
    // With an issuer under the Simples regime, or goods not bought for trade, the tax fields are
    // zeroed and substitution tax and IPI become other costs. With a share of 0.5, other costs of
    // 5, substitution tax of 12 and IPI of 3, VOUTRO becomes 10. The CST is a CSOSN only for a
    // Simples issuer.
    if (simples || vTipoUtilizacao != QLatin1String("Comercial")) {
        cst = simples ? nfe::CSOSNParaTexto(icms.CSOSN) : nfe::CSTICMSParaTexto(icms.CST);
        for (const char* campo : {"BASEICMS", "ALIQICMS", "VICMS", "BASEICMSST", "ALIQICMSST", "VST", "MVA", "BASEIPI",
                                  "ALIQIPI", "VIPI"})
            Grava(ap, campo, 0.0);
        if (icms.vICMSST.toDouble() > 0)
            outras += r * icms.vICMSST.toDouble();
        if (vIPI > 0)
            outras += r * vIPI;
    } else {
        cst = nfe::CSTICMSParaTexto(icms.CST);
        // Bases and amounts are scaled by the row's share, but the rate is a percentage and holds
        // for any part of the item.
        Grava(ap, "BASEICMS", r * icms.vBC.toDouble());
        Grava(ap, "ALIQICMS", icms.pICMS.toDouble());
        Grava(ap, "VICMS", r * icms.vICMS.toDouble());
        // The substitution fields are written only when the document has a substitution base.
        if (icms.vBCST.toDouble() > 0) {
            Grava(ap, "BASEICMSST", r * icms.vBCST.toDouble());
            Grava(ap, "VST", r * icms.vICMSST.toDouble());
            Grava(ap, "ALIQICMSST", icms.pICMSST.toDouble());
            // A margin given in the document is used as it is. Otherwise it is derived from the
            // bases: an ICMS base of 100 plus IPI of 10 and a substitution base of 154 give 154 /
            // 110 - 1, or 40 percent. A base of 0 gives 0 and avoids the division.
            const double base = icms.vBC.toDouble() + vIPI;
            Grava(ap, "MVA", icms.pMVAST.toDouble() > 0 ? icms.pMVAST.toDouble()
                             : base == 0                 ? 0.0
                                                         : (icms.vBCST.toDouble() / base - 1) * 100);
        }
        Grava(ap, "BASEIPI", r * det.Imposto.IPI.vBC.toDouble());
        Grava(ap, "VIPI", r * vIPI);
        Grava(ap, "ALIQIPI", det.Imposto.IPI.pIPI.toDouble());
    }
    Grava(ap, "CST", cst);
    Grava(ap, "CSTIPI", cstipi);
    Grava(ap, "VOUTRO", outras);
    // 8.
    if (comProduto) {
        // As with IPI, these CSTs are the entry codes of the product's type. An item without a
        // product leaves both fields unwritten.
        Grava(ap, "CSTPIS", LvTp[QStringLiteral("CSTPISE")].asString().trimmed());
        Grava(ap, "CSTCOFINS", LvTp[QStringLiteral("CSTCOFINSE")].asString().trimmed());
    }
    // PIS and COFINS depend only on the use of the goods and not on the issuer's regime: rates and
    // amounts are taken for trade and are zero otherwise.
    const bool revenda = vTipoUtilizacao == QLatin1String("Comercial");
    Grava(ap, "PIS", revenda ? det.Imposto.PIS.pPIS.toDouble() : 0.0);
    Grava(ap, "VPIS", revenda ? r * det.Imposto.PIS.vPIS.toDouble() : 0.0);
    Grava(ap, "COFINS", revenda ? det.Imposto.COFINS.pCOFINS.toDouble() : 0.0);
    Grava(ap, "VCOFINS", revenda ? r * det.Imposto.COFINS.vCOFINS.toDouble() : 0.0);
    // 9.
    Grava(ap, "CFOP", CFOPDoItem(nbook, comProduto, prod.CFOP, vOP, vFJ, vUF, vTipoUtilizacao, Contribuinte, cst));
    // 10.
    ap.post();
    // Zero after the fallback above, since the row then holds the whole quantity. A positive rest
    // makes RotImpXML call again for the same item.
    return vQtde - colocada;
}

} // namespace nvx::invoicing
