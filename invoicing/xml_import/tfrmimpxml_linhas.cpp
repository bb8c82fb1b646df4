// Bringing a line to a registered product: the product included and split over the
// earlier movements it settles, the registry, the searches, the division of boxes and
// the substitution of an ordered version.
#include "invoicing/xml_import/tfrmdivpct.h"
#include "invoicing/xml_import/tfrmimpxml.h"
#include "invoicing/xml_import/tfrmpesqxml.h"
#include "invoicing/xml_import/tfrmxmldupl.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_textos.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/cfoppedido.h"
#include "sales/pedido/vinculaitem.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace nvx::invoicing {

using core::DM;

namespace {

// The columns a line's share of the placed quantity multiplies, and those it keeps.
const char* const kPartilhados[] = {"VALOR", "VFRETE", "VSEG", "VOUTRO", "BASEICMS", "VICMS",
                                    "BASEICMSST", "VST", "BASEIPI", "VIPI", "VPIS", "VCOFINS"};
const char* const kTaxas[] = {"ALIQICMS", "ALIQICMSST", "MVA", "ALIQIPI", "PIS", "COFINS"};
// The link to an earlier movement a row may carry from an earlier inclusion.
const char* const kVinculo[] = {"NREGANT", "OPANT", "NF_ANT", "PRUNITANT", "STATUS"};

// Reads a column as trimmed text, so a padded code compares equal to the same code without
// padding.
QString texto(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString().trimmed();
}

// Only assigns fields: the caller must already have the row in edit or append, and must post it.
void limpaVinculo(db::DataSet& ap)
{
    for (const char* c : kVinculo)
        ap[QString::fromLatin1(c)].clear();
}

} // namespace

// Builds the condition that finds registered products sharing an ISBN and adds the values it names
// to params. It expects digits only. A book may be registered under either form of its ISBN, so a
// code with two forms is looked up in both.
QString TFrmImpXML::CondicaoCodigoDuplic(const QString& digitos, bool qualquerEAN13, QVariantMap& params)
{
    if (digitos.size() == 13 && (qualquerEAN13 || digitos.startsWith(QLatin1String("978")))) {
        params.insert(QStringLiteral("ean"), Bib::FormataEAN13(digitos));
        // The ISBN-10 is rebuilt from the nine digits between the 978 prefix and the EAN check
        // digit: 9788512345678 gives 851234567. The old check digit is not in the EAN, so it
        // cannot simply be cut out.
        params.insert(QStringLiteral("isbn10"), Bib::FormataISBN10(digitos.mid(3, 9)));
        return QStringLiteral("(lv.isbn1 = :ean or lv.isbn1 = :isbn10)");
    }
    // The reverse case: a ten-digit code of the Brazilian group 85 is also tried as an EAN with
    // 978 in front.
    if (digitos.size() == 10 && digitos.startsWith(QLatin1String("85"))) {
        params.insert(QStringLiteral("isbn10"), digitos);
        params.insert(QStringLiteral("ean"), Bib::FormataEAN13(QStringLiteral("978") + digitos));
        return QStringLiteral("(lv.isbn1 = :isbn10 or lv.isbn1 = :ean)");
    }
    // Codes of other lengths or prefixes have no second form here and must match exactly as they
    // are.
    params.insert(QStringLiteral("codigo"), digitos);
    return QStringLiteral("lv.isbn1 = :codigo");
}

// The unit price an included line takes. It is virtual: TFrmImpXMLDev answers PRLISTA instead, and
// IncluiProduto reads it before the row is changed.
double TFrmImpXML::PrecoInclusao() const
{
    return DM->AuxPed[QStringLiteral("PRUNIT")].asFloat();
}

// Puts product vCod on the current AuxPed row and appends rows while quantity is left to place.
// AuxPed must be on the line to include. Both false answers come before any edit, so callers find
// the row untouched after a refusal.
bool TFrmImpXML::IncluiProduto(const QString& vCod)
{
    // 1.
    db::Query lv(&DM->connection());
    // The left join keeps a product whose type is not registered: its type columns come back null
    // and the tax check below stops it with a message.
    lv.setSql(QStringLiteral(
        "select lv.nbook, lv.isbn1, lv.title, lv.author, lv.edition, lv.ano, lv.prcusto, lv.di, lv.tpprod, lv.publisher,"
        " t.codigo as tipo, t.nome as nometipo, t.un, t.cstipie, t.cstpise, t.cstcofinse"
        " from livros lv left join tipo_produto t on t.codigo = lv.tpprod where lv.nbook = :nbook"));
    lv.setParam(QStringLiteral("nbook"), vCod.trimmed());
    lv.open();
    if (lv.isEmpty())
        return false;
    // 2.
    if (lv[QStringLiteral("CSTIPIE")].asString().trimmed().isEmpty()
        || lv[QStringLiteral("CSTPISE")].asString().trimmed().isEmpty()
        || lv[QStringLiteral("CSTCOFINSE")].asString().trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Tipo de Produto: ") + texto(lv, "TPPROD") + QLatin1Char(' ')
                             + texto(lv, "NOMETIPO") + QLatin1Char('\r')
                             + QStringLiteral("falta informação cadastral e deve ser corrigido antes de continuar"),
                         ui::Icon::Error);
        return false;
    }
    // IncluiItemXML reads the product from this map for each row of the split, so the registry is
    // queried once. It is cleared first so that no field of the previous product survives.
    produto_.clear();
    for (const char* c : {"NBOOK", "ISBN1", "TITLE", "AUTHOR", "EDITION", "ANO", "PRCUSTO", "DI", "TPPROD", "PUBLISHER",
                          "UN", "CSTIPIE", "CSTPISE", "CSTCOFINSE"})
        produto_.insert(QString::fromLatin1(c), lv[QString::fromLatin1(c)].value());
    // 3.
    db::DataSet& ap = DM->AuxPed;
    // The line is copied before anything is written, because the first row overwrites QTDE and the
    // shared values, and appended rows start without them. Every share is then taken from the
    // original amounts, not from an amount already reduced.
    ValoresLinha v;
    v.qtdeOriginal = ap[QStringLiteral("QTDE")].asInteger();
    v.qtdeXml = ap[QStringLiteral("QTDE_XML")].asInteger();
    v.nlinha = ap[QStringLiteral("NLINHA")].asInteger();
    v.ncm = texto(ap, "NCM");
    v.nsuppl = texto(ap, "USUARIO");
    v.cfop = texto(ap, "CFOP");
    v.orig = texto(ap, "ORIG");
    v.cst = texto(ap, "CST");
    v.prlista = ap[QStringLiteral("PRLISTA")].asFloat();
    v.desconto = ap[QStringLiteral("DESCONTO")].asFloat();
    v.prunit = PrecoInclusao();
    for (const char* c : kPartilhados)
        v.partilhados.insert(QString::fromLatin1(c), ap[QString::fromLatin1(c)].asFloat());
    for (const char* c : kTaxas)
        v.taxas.insert(QString::fromLatin1(c), ap[QString::fromLatin1(c)].asFloat());
    ap.edit();
    // The line's own row takes the first placement and each remainder goes to a new row. With 10
    // units and an earlier movement that settles 4, this row gets 4 and resta is 6; if the next
    // settles 6, one appended row ends the loop. A quantity of 0 writes this row only.
    int resta = IncluiItemXML(v.qtdeOriginal, v);
    while (resta > 0) {
        ap.append();
        resta = IncluiItemXML(resta, v);
    }
    // 4. The sender's code recorded for the product in one statement.
    if (!v.nsuppl.isEmpty())
        DM->connection().exec(QStringLiteral("update livros set supplier = ?, nsuppl = ? where nbook = ?"),
                              {vCF, v.nsuppl, vCod.trimmed()});
    InfItem();
    return true;
}

// Fills and posts one row with up to vQtde units and returns what is still to be placed. AuxPed
// must be in edit or append when it is called, and produto_ must hold the product.
int TFrmImpXML::IncluiItemXML(int vQtde, const ValoresLinha& v)
{
    db::DataSet& ap = DM->AuxPed;
    const auto grava = [&ap](const char* campo, const QVariant& valor) { ap[QString::fromLatin1(campo)] = valor; };
    const auto prod = [this](const char* campo) { return produto_.value(QString::fromLatin1(campo)); };
    // 1.
    grava("NLINHA", v.nlinha);
    grava("NBOOK", prod("NBOOK").toString().trimmed());
    grava("ISBN", prod("ISBN1").toString().trimmed());
    // The description is cut to 75 characters, the same limit BtnSubstClick keeps when it adds to
    // the title.
    grava("TITULO", Bib::MontaDescricao(prod("AUTHOR").toString(), prod("TITLE").toString(), prod("EDITION").toString(),
                                        prod("ANO").toString())
                        .left(75));
    grava("PRCUSTO", prod("PRCUSTO").toDouble());
    grava("DI", prod("DI"));
    grava("TPPROD", prod("TPPROD"));
    grava("ST", QStringLiteral("I"));
    grava("FILIAL", core::principal().vFilial);
    grava("SHORTN", Bib::ShortEditora(prod("PUBLISHER").toString().trimmed()));
    grava("NCM", v.ncm);
    grava("USUARIO", v.nsuppl);
    grava("PRLISTA", v.prlista);
    grava("PRUNIT", v.prunit);
    grava("DESCONTO", v.desconto);
    grava("UN", prod("UN"));
    grava("CSTIPI", prod("CSTIPIE"));
    grava("CSTPIS", prod("CSTPISE"));
    grava("CSTCOFINS", prod("CSTCOFINSE"));
    grava("QTDE_XML", v.qtdeXml);
    // 2. A row starts unlinked: a link it had from an earlier inclusion is not this
    // product's.
    limpaVinculo(ap);
    // The answer is the quantity the earlier movement takes. With zero or less to place no
    // movement is sought, QTDE becomes 0 and the returned value stops the caller's loop.
    int p = vQtde > 0 ? sales::VinculaItemAnterior(vOP, vQtde) : 0;
    if (vQtde > 0 && (p <= 0 || p > vQtde)) {
        // A placement of nothing places the rest here, unlinked, so the split ends.
        if (p <= 0)
            limpaVinculo(ap);
        // Both odd answers end here with the whole rest on this row. One larger than asked keeps
        // its link; one of zero or less has just lost it. Without this the remainder could stay
        // the same or go negative.
        p = vQtde;
    }
    grava("QTDE", p);
    // 3. An original quantity of 0 leaves the values as they were.
    const double q = p == v.qtdeOriginal || v.qtdeOriginal == 0 ? 1.0 : double(p) / v.qtdeOriginal;
    // With 4 of 10 units placed q is 0.4, so a VICMS of 18.00 becomes 7.20 on this row. The
    // products are stored without rounding.
    for (auto it = v.partilhados.cbegin(); it != v.partilhados.cend(); ++it)
        ap[it.key()] = it.value().toDouble() * q;
    // Rates are percentages of each row's own base, so they are copied whole: scaling them too
    // would reduce the tax twice.
    for (auto it = v.taxas.cbegin(); it != v.taxas.cend(); ++it)
        ap[it.key()] = it.value();
    grava("ORIG", v.orig);
    grava("CST", v.cst);
    // 4.
    const double prunit = ap[QStringLiteral("PRUNIT")].asFloat();
    // PRUNITANT stays above zero only when the earlier price really differs. Both prices are
    // rounded alike before the comparison, so a difference below the rounding is not reported.
    // TFrmImpXMLDev::Estado and ConfirmaFinal rely on this when they test for a value above 0.
    if (!ap[QStringLiteral("PRUNITANT")].isNull()
        && Bib::Arredonda(-2, ap[QStringLiteral("PRUNITANT")].asFloat()) == Bib::Arredonda(-2, prunit))
        grava("PRUNITANT", 0.0);
    // A product registered without a cost takes the line's unit price as its cost.
    if (prod("PRCUSTO").toDouble() == 0)
        grava("PRCUSTO", prunit);
    // 5.
    if (vOP == QLatin1String("B")) {
        // For operation "B" the code is worked out from the product, the state and the tax status,
        // and the XML's code is not used.
        grava("CFOP", sales::DefineCFOP(vOP, QStringLiteral("J"), vUF, prod("NBOOK").toString().trimmed(),
                                        vTipoUtilizacao, Contribuinte, Bib::CSTComST(v.cst))
                          .left(4));
    } else if (v.cfop.startsWith(QLatin1Char('5'))) {
        // The sender's code describes an outgoing operation and the row needs the incoming one.
        // Only the first digit changes: 5102 becomes 1102 within the state, and 6102 becomes 2102
        // in the next branch for another state. Codes with any other first digit are kept.
        grava("CFOP", QString(QLatin1Char('1') + v.cfop.mid(1, 3)));
    } else if (v.cfop.startsWith(QLatin1Char('6'))) {
        grava("CFOP", QString(QLatin1Char('2') + v.cfop.mid(1, 3)));
    } else {
        grava("CFOP", v.cfop);
    }
    // 6.
    ap.post();
    // Zero tells IncluiProduto that the line is fully placed; a positive value makes it append
    // another row.
    return vQtde - p;
}

// Opens the product registry in one mode, altering or including, and returns the code of the saved
// product, or an empty string when the form gives none.
QString TFrmImpXML::abreRegistro(bool alterar)
{
    // Looks up the note's sender before the form opens; EdtEditChange in TFrmPesqXML shows that
    // this lookup leaves the supplier in DM->Fornec.
    Bib::AchaFornecedor(vCF);
    const QVariantMap salvo = core::escolheEmTela(
        {QStringLiteral("TFrmCadLv"),
         {{QString(), QStringLiteral("SoAlterar"), alterar},
          {QString(), QStringLiteral("SoIncluir"), !alterar},
          {QString(), QStringLiteral("Importacao"), true}}},
        this, QStringLiteral("BtnVisClick"));
    return salvo.value(QStringLiteral("nbook")).toString().trimmed();
}

// A row that already has something in NBOOK opens the registry to alter, an empty one to include.
// If the form gives no product, the line stays as it was.
void TFrmImpXML::CadastraProduto()
{
    db::DataSet& ap = DM->AuxPed;
    if (!ap.active() || ap.isEmpty())
        return;
    const QString nbook = abreRegistro(!texto(ap, "NBOOK").isEmpty());
    if (!nbook.isEmpty())
        IncluiProduto(nbook);
}

// Fills DM->PesqLv with the active products that compete for the current line. BtnPesqClick calls
// it before showing the duplicates, and reads the choice back from the same dataset.
void TFrmImpXML::abreDuplicados()
{
    db::DataSet& ap = DM->AuxPed;
    const db::Dialect& d = DM->connection().dialect();
    QVariantMap params{{QStringLiteral("ativo"), true}};
    QString condicao;
    const QString usuario = texto(ap, "USUARIO");
    // The sender's own code comes first: it is compared with the supplier and nsuppl pair that
    // IncluiProduto records in the registry. The ISBN is used only when the line has no such code.
    if (!usuario.isEmpty()) {
        params.insert(QStringLiteral("cf"), vCF);
        params.insert(QStringLiteral("nsuppl"), usuario);
        condicao = QStringLiteral("lv.supplier = :cf and lv.nsuppl = :nsuppl");
    } else {
        condicao = CondicaoCodigoDuplic(Bib::SoNumeros(texto(ap, "ISBN")), DuplicPorQualquerEAN13(), params);
    }
    // With the SODISP flag the reserved stock is taken off: 10 available and 3 reserved show 7,
    // and a missing stock row counts as 0. Without the flag the column is shown as it is, null
    // included.
    const QString disp = Bib::FlagEmpresa("SODISP")
                             ? QStringLiteral("coalesce(estoque.disp, 0) - coalesce(estoque.reserva, 0)")
                             : QStringLiteral("estoque.disp");
    const QString sql =
        QStringLiteral("select lv.nbook, lv.isbn1, lv.author, lv.title, lv.publisher, lv.edition, lv.ano, lv.statcd, ")
        + disp
        + QStringLiteral(" as disp, lv.list, lv.sellpr, lv.desccli, lv.di, lv.tpprod, lv.prcusto, lv.disc, lv.moeda, ")
        + (DuplicPorQualquerEAN13() ? QString() : QStringLiteral("lv.ativo, ")) + QStringLiteral("ed.shortn from livros lv")
        + Bib::JuncaoEstoque(d, QStringLiteral(" left join"))
        + QStringLiteral(" left join cliforn ed on (ed.tipo = 'F' and ")
        + Bib::CodigoIgual(d, QStringLiteral("ed.codigo"), QStringLiteral("lv.publisher"))
        + QStringLiteral(") where lv.ativo = :ativo and ") + condicao + QStringLiteral(" order by lv.title");
    // The condition is already inside the command, so this object only carries the values to bind.
    Bib::CondicaoLivros c;
    c.params = params;
    Bib::AbreComCondicao(DM->PesqLv, sql, c, core::principal().vFilial);
}

// Chooses a product by hand. An empty NBOOK leads to the registry search, "DUPLIC" to the choice
// among duplicates, and any other value is refused because the line already has its product.
void TFrmImpXML::BtnPesqClick()
{
    db::DataSet& ap = DM->AuxPed;
    if (!ap.active() || ap.isEmpty())
        return;
    const QString nbook = texto(ap, "NBOOK");
    if (!nbook.isEmpty() && nbook != QLatin1String("DUPLIC")) {
        ui::showMessage(QStringLiteral("Produto já cadastrado/incluído"));
        return;
    }
    const QString titulo = ap[QStringLiteral("TITULO")].asString();
    const QString usuario = texto(ap, "USUARIO");
    const int qtde = ap[QStringLiteral("QTDE")].asInteger();
    if (nbook.isEmpty()) {
        TFrmPesqXML f(this);
        f.Linha.Preenche(titulo, usuario, qtde, ap[QStringLiteral("PRUNIT")].asFloat());
        f.EdtTit->setText(titulo);
        if (f.showModal() == ui::mrOk)
            IncluiProduto(DM->PesqLv[QStringLiteral("nbook")].asString());
        return;
    }
    abreDuplicados();
    TfrmXMLDupl f(this);
    f.Linha.Preenche(titulo, usuario, qtde, ap[QStringLiteral("PRLISTA")].asFloat());
    if (f.showModal() != ui::mrOk || DM->PesqLv.isEmpty())
        return;
    const QString escolhido = DM->PesqLv[QStringLiteral("nbook")].asString().trimmed();
    // abreRegistro receives no product code, so the row itself carries the chosen one while the
    // registry is open.
    ap.edit();
    ap[QStringLiteral("NBOOK")] = escolhido;
    ap.post();
    // Back to "DUPLIC" unless the product is saved in the registry and included.
    if (abreRegistro(true).isEmpty() || !IncluiProduto(escolhido)) {
        // IncluiProduto refuses before it edits the row, so NBOOK is the only field to put back.
        ap.edit();
        ap[QStringLiteral("NBOOK")] = QStringLiteral("DUPLIC");
        ap.post();
    }
}

// Turns a line sold in boxes into units: prices are divided by the number typed and the quantity
// is multiplied by it. With a box price of 120, 2 boxes, a discount of 24 and 12 units per box,
// the net box price is 108, PRUNIT 9, PRLISTA 10, DESCONTO 10, QTDE 24 and VALOR 216.
void TFrmImpXML::BtnDivClick()
{
    db::DataSet& ap = DM->AuxPed;
    const nfe::TDetCollectionItem* item = itemAtual();
    if (!item)
        return;
    const double vUnCom = item->Prod.vUnCom;
    const double qCom = item->Prod.qCom.toDouble();
    const double vDesc = item->Prod.vDesc.toDouble();
    // Each division by a zero price or quantity answers 0 or leaves the value as it
    // was, and the legend says so.
    bool semPreco = vUnCom == 0;
    double u = vUnCom;
    if (vDesc > 0) {
        // The discount is for the whole item, so it comes off the total before the net price per
        // box is found: (120 * 2 - 24) / 2 = 108.
        if (qCom != 0)
            u = (vUnCom * qCom - vDesc) / qCom;
        else
            semPreco = true;
    }
    const double prunit = ap[QStringLiteral("PRUNIT")].asFloat();
    const double prcusto = ap[QStringLiteral("PRCUSTO")].asFloat();
    double c = 0;
    // Keeps the proportion between cost and price that the row already has: PRUNIT 100 and PRCUSTO
    // 60 with a net price of 108 give a cost of 64.80. Dividing both columns leaves the proportion
    // the same if the division is repeated.
    if (prunit != 0)
        c = (1 - (prunit - prcusto) / prunit) * u;
    else
        semPreco = true;
    const int qtdeXml = ap[QStringLiteral("QTDE_XML")].asInteger();
    TFrmDivPct f(this);
    f.Titulo->setText(ap[QStringLiteral("TITULO")].asString());
    f.LblPrunit->setText(formatMoney(u, 2));
    f.LblQtde->setText(formatMoney(qtdeXml, 0));
    f.LblDesc->setText(formatMoney(vUnCom != 0 ? (vUnCom - u) / vUnCom * 100 : 0, 2));
    f.LblValor->setText(formatMoney(qtdeXml * u, 2));
    f.InfAdicional->setText(texto(ap, "USUARIO") + QLatin1Char(' ') + item->infAdProd);
    if (f.showModal() != ui::mrOk)
        return;
    const int d = f.DBQtde->value();
    // Also guards the divisions by d that follow.
    if (d < 1)
        return;
    ap.edit();
    const double novoUnit = u / d;
    const double novaLista = vUnCom / d;
    // Counts from QTDE_XML, not from QTDE, and the prices above come from the note's item, so
    // dividing the same line again replaces the earlier division instead of adding to it.
    const int qtde = int(std::trunc(double(d) * qtdeXml));
    ap[QStringLiteral("PRUNIT")] = novoUnit;
    ap[QStringLiteral("PRLISTA")] = novaLista;
    ap[QStringLiteral("PRCUSTO")] = c / d;
    ap[QStringLiteral("QTDE")] = qtde;
    ap[QStringLiteral("DESCONTO")] = novaLista != 0 ? (novaLista - novoUnit) / novaLista * 100 : 0.0;
    ap[QStringLiteral("VALOR")] = qtde * novoUnit;
    ap.post();
    InfItem();
    if (semPreco)
        Legenda->setText(Legenda->text() + QStringLiteral(" - preço ou quantidade zero na nota: desconto e custo 0"));
}

// Lets the line's product settle an order made for another one, such as an earlier edition. The
// reserved row is rewritten to the new product and the line is linked to it. Only a registered
// product with no link yet is accepted.
void TFrmImpXML::BtnSubstClick()
{
    db::DataSet& ap = DM->AuxPed;
    if (!ap.active() || ap.isEmpty())
        return;
    const QString nbook = texto(ap, "NBOOK");
    if (nbook == QLatin1String("DUPLIC")) {
        ui::showMessage(QStringLiteral("Utilize o botão Pesquisar para selecionar o produto correto"),
                        QStringLiteral("Cadastro Duplicado"));
        return;
    }
    if (nbook.isEmpty() || ap[QStringLiteral("NREGANT")].asInteger() > 0) {
        ui::showMessage(
            QStringLiteral("Use esta rotina somente para produtos cadastrados que não tenham pedido anterior"));
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Deseja substituir um produto pedido, por este?\r(versão anterior, nome parecido etc)"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    const QVariantMap troca = core::escolheEmTela(
        {QStringLiteral("TFrmSubstLv"), {{QString(), QStringLiteral("vNbook"), nbook}, {QString(), QStringLiteral("vCF"), vCF}}},
        this, QStringLiteral("BtnSubstClick"));
    db::DataSet& res = DM->AxReserva;
    // Nothing has been written so far, so a cancelled choice or an old code that is not among the
    // reservations leaves both datasets as they were.
    if (troca.isEmpty() || !res.active()
        || !res.locate(QStringLiteral("nbook"), troca.value(QStringLiteral("antigo")).toString(), {true, false}))
        return;
    // Only the columns that identify the product change; nreg, op and NPED stay, and they are what
    // the line is linked to below.
    res.edit();
    for (const char* c : {"nbook", "author", "isbn1", "title", "publisher", "ano", "edition"})
        res[QString::fromLatin1(c)] = troca.value(QString::fromLatin1(c));
    res.post();
    ap.edit();
    ap[QStringLiteral("NREGANT")] = res[QStringLiteral("nreg")].asInteger();
    ap[QStringLiteral("OPANT")] = res[QStringLiteral("op")].asString();
    ap[QStringLiteral("TITULO")] =
        QString(ap[QStringLiteral("TITULO")].asString() + QLatin1Char(' ') + res[QStringLiteral("NPED")].asString()).left(75);
    ap.post();
    InfItem();
}

} // namespace nvx::invoicing
