// The letter bodies and attachments of TFrmEmail: HTML tables from the data
// module's buffers (every value from the database or a file escaped, the fixed
// markup as it always was) and the plain-text letters of fiscal documents and boletos.
#include "core/principal/contextooperacao.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "mail/tfrmemail.h"
#include "platform/base/formats.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cmath>

namespace nvx::mail {

using core::DM;

namespace {

// Escapes the characters that HTML treats as markup. The cell helpers below insert their text as
// it comes, so a database value has to pass through here before it reaches cel or linha.
QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

// A closed dataset or one standing past its last row gives an empty string, so a missing record
// reads like a blank field. The letters rely on this for optional lines, which they test with
// isEmpty.
QString txt(db::DataSet& ds, const char* nome)
{
    return ds.active() && !ds.eof() ? ds[QString::fromLatin1(nome)].asString().trimmed() : QString();
}

// Unlike txt, this does not check that the dataset is open or has a current row. It is called from
// within percorre loops, where a row is present.
double num(db::DataSet& ds, const char* nome)
{
    return ds[QString::fromLatin1(nome)].asFloat();
}

// Returns the opening tag without its closing bracket, because cab adds a width and tot a colspan
// before closing it. A null align leaves the attribute out.
QString abre(const char* align)
{
    return align ? QStringLiteral("<td align=") + QLatin1String(align) : QStringLiteral("<td");
}

// Header cell: bold, font size -1, the width given.
QString cab(const QString& texto, int largura, const char* align = nullptr, bool espaco = false)
{
    // The title goes in unescaped, so only fixed text belongs here. With espaco a blank follows
    // the bold title.
    return abre(align) + QStringLiteral(" width=") + QString::number(largura) + QStringLiteral("><font size=-1><b>") + texto
           + QStringLiteral("</b>") + (espaco ? QStringLiteral(" ") : QString()) + QStringLiteral("</font></td>");
}

// Value cell.
QString cel(const QString& valor, const char* align = nullptr)
{
    // The value is taken as finished markup: callers pass text through esc first, and hand over
    // formatted numbers and dates directly.
    return abre(align) + QStringLiteral("><font size=-1>") + valor + QStringLiteral("</font></td>");
}

// Total cell: bold, optionally spanning columns.
QString tot(const QString& valor, const char* align = nullptr, int colunas = 0)
{
    // With colunas at 0 no colspan is written and the cell takes one column. Otherwise the number
    // must equal the header cells it stands under, or the totals shift sideways.
    return abre(align) + (colunas ? QStringLiteral(" colspan=") + QString::number(colunas) : QString())
           + QStringLiteral("><font size=-1><b>") + valor + QStringLiteral("</b></font></td>");
}

// Fills a column that has no total, so the totals row keeps as many columns as the header.
const QString kVazia = QStringLiteral("<td>&nbsp;</td>");

QString moeda(double v) // "###,##0.00"
{
    return formatMoney(v, 2);
}

QString inteiro(double v) // "#,##0"
{
    return formatMoney(v, 0);
}

// "#0.00" of the discount over the list price; an item without list price has none.
QString desconto(double prunit, double prlista)
{
    // The test for zero avoids a division by zero. A price of 80 against a list price of 100 gives
    // (1 - 0.8) * 100 = 20.00; a price of 110 gives -10.00, a surcharge shown as a negative
    // discount.
    return formatNumber(prlista == 0 ? 0 : (1 - prunit / prlista) * 100, 2);
}

// The company's choices for the letter tables, read once per letter so that header, rows and
// totals agree on the columns. shortn adds the publisher column, listaL shows list price and
// discount, isbn prefers the ISBN as the code, and valorado adds prices to the supplier order.
struct Chaves {
    bool shortn, listaL, isbn, valorado;
};

Chaves chaves()
{
    db::DataSet& e = DM->Empr;
    // SHORTNPED is read as a boolean and needs its own test for an open dataset with a row; the
    // other three go through txt, which has that test. Without a company record all four are false
    // and the tables take their shortest form.
    return {e.active() && !e.eof() && e[QStringLiteral("SHORTNPED")].asBoolean(), txt(e, "VLNF") == QLatin1String("L"),
            txt(e, "NFCOD") == QLatin1String("ISBN"), txt(e, "PEDFF") == QLatin1String("V")};
}

QString codigo(const Chaves& k, const QString& isbn, const QString& nbook)
{
    // The ISBN replaces the internal code only when the company asks for it and the item has one;
    // an item without ISBN falls back to nbook, so the cell is not left blank for that reason.
    return esc(k.isbn && !isbn.isEmpty() ? isbn : nbook);
}

// Walks a buffer from its first row without disturbing the screens that show it,
// and leaves it on its first row.
template <typename F>
void percorre(db::DataSet& ds, F&& f)
{
    // The callback runs once per row and must not move this dataset itself, since the loop depends
    // on its position. The caller's earlier row is not restored: the cursor ends on the first one.
    // An empty dataset gives no calls.
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next())
        f();
    ds.first();
    ds.enableControls();
}

// A field of the company record, empty when there is none.
QString empresa(const char* nome)
{
    return txt(DM->Empr, nome);
}

QString portalNFe()
{
    // The address can be changed per installation; the second argument serves when the setting is
    // absent.
    return installSettings().value(QStringLiteral("Email/PortalNFe"), QStringLiteral("http://www.nfe.fazenda.gov.br/portal"));
}

// The storage paragraph shared by the correction and cancellation letters. AnexoNFE has its own
// wording for a single XML, so a change in the legal text has to be made in both places.
const QString kArmazenamento = u8(
    "Note que os arquivos XML devem ser armazenados eletronicamente por sua empresa pelo prazo de 05 (cinco) anos, "
    "conforme previsto na legislação tributária (Art. 173 do Código Tributário Nacional e Parágrafo 4o da Lei 5.172, de "
    "25/10/1966).");

QString ajusta(const QString& s, int largura, bool corta = true)
{
    // Fits a value to a fixed column: "ABC" at width 5 becomes "ABC" and two blanks. With corta
    // false a longer value stays whole and pushes the following columns to the right.
    return (corta ? s.left(largura) : s).leftJustified(largura, QLatin1Char(' '));
}

} // namespace

// Starts an HTML letter: it empties Body and switches it to HTML, so it must run before Cabecalho
// or any table is added. The html and body tags opened here are closed by the method that writes
// the letter. Attachments already in Anexos stay.
void TFrmEmail::Timbre()
{
    Body.clear();
    BodyHtml = true;
    Body << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0") << QStringLiteral("Transitional//EN\">")
         << QStringLiteral("<html>") << QStringLiteral("<head><title>Pedido</title></head>") << QStringLiteral("<body>")
         << QStringLiteral("<h3>") << QStringLiteral("<table cellspacing=1 cellpadding=1 border=0>");
    const QString timbre = empresa("TIMBREWEB");
    if (!timbre.isEmpty()) {
        // The image is named after the CODIGO in DM->Base; from TIMBREWEB only the last four
        // characters are used, as the extension. With code 12 and logo.png the address ends in
        // /timbres/12.png.
        const QString url = installSettings().value(QStringLiteral("Email/EnderecoTimbres")) + QStringLiteral("/timbres/")
                            + txt(DM->Base, "CODIGO") + timbre.right(4);
        // The rowspan of 3 sets the image beside the three possible letterhead lines, LTIMBRE1 to
        // LTIMBRE3.
        Body << QStringLiteral("<tr><td rowspan=3><div><img src=\"") + esc(url) + QStringLiteral("\"></div></td>");
    }
    if (const QString l1 = empresa("LTIMBRE1"); !l1.isEmpty())
        Body << QStringLiteral("<td>&nbsp;</td><td>") + esc(l1) + QStringLiteral("</td></tr>");
    // Blank lines are left out altogether, so a short letterhead leaves no empty rows.
    for (const char* c : {"LTIMBRE2", "LTIMBRE3"})
        if (const QString l = empresa(c); !l.isEmpty())
            Body << QStringLiteral("<tr><td>&nbsp;</td><td>") + esc(l) + QStringLiteral("</td></tr>");
    Body << QStringLiteral("</table><br>") << QStringLiteral("</h3>");
}

// Adds the block that says what the letter is about and whom it concerns. It appends to the Body
// that Timbre began, and takes its first row from the form's labels, so LblOp and LblDescricao
// must be filled before a body operation is called.
void TFrmEmail::Cabecalho()
{
    // Both texts are inserted as given, so callers escape whatever is not fixed. A width of 0
    // writes no width attribute; only the first row gives one, which is enough to size the whole
    // label column.
    auto linha = [this](const QString& rotulo, const QString& valor, int largura = 0) {
        const QString abreRotulo = largura ? QStringLiteral("<td width=") + QString::number(largura) + QLatin1Char('>')
                                           : QStringLiteral("<td>");
        Body << QStringLiteral("<tr>") + abreRotulo + QStringLiteral("<font size=-1><b>") + rotulo
                    + QStringLiteral("</b></font></td><td><font size=-1><b>") + valor + QStringLiteral("</b></font></td></tr>");
    };
    db::DataSet& cf = DM->CF;
    Body << QStringLiteral("<table cellspacing=1 cellpadding=1 border=0>");
    linha(esc(LblOp->text()), esc(LblDescricao->text()), 90);
    linha(QStringLiteral("Nome:"), esc(txt(cf, "NOME")));
    // A blank number or complement leaves extra spaces, which HTML shows as one.
    linha(QStringLiteral("Endereco:"), esc(txt(cf, "ENDERECO") + QLatin1Char(' ') + txt(cf, "NUM") + QLatin1Char(' ')
                                           + txt(cf, "COMPLEMENTO")));
    // The row names the student when the caller has set Aluno, and the customer's contact
    // otherwise; the two do not appear together.
    if (!Aluno.isEmpty())
        linha(QStringLiteral("Aluno:"), esc(Aluno));
    else
        linha(QStringLiteral("Contato:"), esc(txt(cf, "CONTATO")));
    Body << QStringLiteral("</table><br>");
}

namespace {

// The observations table that ends the order letters: a bold heading row and one
// cell with every line of the memo.
void observacoes(QStringList& body, const QPlainTextEdit* memo, const QString& titulo, const QString& legenda = QString())
{
    // Leaves the font, cell, row and table open: the calling method closes them in its last lines.
    // legenda must be a finished table row, since it is inserted without escaping.
    body << QStringLiteral("<table cellspacing=2 cellpadding=2 border=0>");
    if (!legenda.isEmpty())
        body << legenda;
    body << QStringLiteral("<tr><td><font size=-1><b>") + titulo + QStringLiteral("</b></font></td></tr>")
         << QStringLiteral("<tr><td><font size=-1>");
    // Splitting an empty text would still give one empty piece, and so a stray line break in the
    // letter; the test prevents that.
    const QString texto = memo->toPlainText();
    if (!texto.isEmpty())
        for (const QString& l : texto.split(QLatin1Char('\n')))
            body << esc(l) + QStringLiteral("<br>");
}

} // namespace

// The order letter, built from the rows of DM->AuxPed. Header, item rows and totals are put
// together separately, so a column added or made optional in one must be changed in all three.
void TFrmEmail::Corpo_Pedido()
{
    core::Ampulheta ampulheta;
    const Chaves k = chaves();
    Timbre();
    Cabecalho();
    Body << QStringLiteral("<table cellspacing=1 cellpadding=1 border=1>");
    Body << QStringLiteral("<tr>") + cab(u8("Código"), 60, nullptr, true) + (k.shortn ? cab(QStringLiteral("Editora"), 60) : QString())
                + cab(u8("Descrição"), 410) + cab(QStringLiteral("Pr Unit"), 60, "right") + cab(QStringLiteral("Qtde"), 40, "right")
                + (k.listaL ? cab(QStringLiteral("Desc"), 40, "right") : QString()) + cab(QStringLiteral("Valor R$"), 60, "right")
                + QStringLiteral("</tr>");
    double qt = 0, valor = 0;
    db::DataSet& it = DM->AuxPed;
    percorre(it, [&] {
        // Here VALOR and DESCONTO are taken from the buffer as stored, not worked out from the
        // prices as Corpo_AtPedido does. With listaL the price shown is the list price, followed
        // by the discount column.
        Body << QStringLiteral("<tr>") + cel(codigo(k, txt(it, "ISBN"), txt(it, "NBOOK")))
                    + (k.shortn ? cel(esc(txt(it, "SHORTN"))) : QString()) + cel(esc(txt(it, "TITULO")))
                    + cel(moeda(num(it, k.listaL ? "PRLISTA" : "PRUNIT")), "right") + cel(inteiro(num(it, "QTDE")), "right")
                    + (k.listaL ? cel(formatNumber(num(it, "DESCONTO"), 2), "right") : QString())
                    + cel(moeda(num(it, "VALOR")), "right") + QStringLiteral("</tr>");
        qt += num(it, "QTDE");
        valor += num(it, "VALOR");
    });
    // The label spans code, description and unit price, plus the publisher when shown: 3 or 4
    // columns. The empty cell stands under the discount, which has no total.
    Body << QStringLiteral("<tr>") + tot(QStringLiteral("Total:"), nullptr, k.shortn ? 4 : 3) + tot(formatMoney(qt, 0), "right")
                + (k.listaL ? kVazia : QString()) + tot(moeda(valor), "right") + QStringLiteral("</tr>");
    Body << QStringLiteral("</table><br>");
    observacoes(Body, MemoEmail, u8("Observações:"));
    // The first entry closes the cell and table that observacoes left open.
    Body << QStringLiteral("</font></td></tr></table>") << QStringLiteral("</body></html>");
}

// The order status letter, from DM->AUXPEDFF. It follows Corpo_Pedido but adds the QtBaixa and
// status columns, and works out value and discount from quantity and prices.
void TFrmEmail::Corpo_AtPedido()
{
    core::Ampulheta ampulheta;
    const Chaves k = chaves();
    Timbre();
    Cabecalho();
    Body << QStringLiteral("<table cellspacing=1 cellpadding=1 border=1>");
    Body << QStringLiteral("<tr>") + cab(QStringLiteral("Codigo"), 60, nullptr, true)
                + (k.shortn ? cab(QStringLiteral("Editora"), 60) : QString()) + cab(QStringLiteral("Descricao"), 410)
                + cab(QStringLiteral("Pr Unit"), 60, "right") + cab(QStringLiteral("Qtde"), 40, "right")
                + (k.listaL ? cab(QStringLiteral("Desc"), 40, "right") : QString()) + cab(QStringLiteral("Valor R$"), 60, "right")
                + cab(QStringLiteral("QtBaixa"), 40, "right") + cab(QStringLiteral("St"), 20, "center") + QStringLiteral("</tr>");
    double qt = 0, valor = 0;
    db::DataSet& it = DM->AUXPEDFF;
    percorre(it, [&] {
        // PRUNIT gives the value of the row even when the list price is the one displayed. With 2
        // units at 80 and a list price of 100, the row shows 100.00, 20.00 of discount and 160.00.
        const double prunit = num(it, "PRUNIT"), prlista = num(it, "PRLISTA"), q = num(it, "QTDE");
        // A null status gets the non-breaking blank cell further down; the legend under the table
        // gives that blank a meaning for customer operations.
        const QString st = it[QStringLiteral("ST")].isNull() ? QString() : txt(it, "ST");
        Body << QStringLiteral("<tr>") + cel(codigo(k, txt(it, "ISBN"), txt(it, "NBOOK")))
                    + (k.shortn ? cel(esc(txt(it, "SHORTN"))) : QString()) + cel(esc(txt(it, "TITULO")))
                    + cel(moeda(k.listaL ? prlista : prunit), "right") + cel(inteiro(q), "right")
                    + (k.listaL ? cel(desconto(prunit, prlista), "right") : QString()) + cel(moeda(q * prunit), "right")
                    + cel(formatMoney(num(it, "QTBAIXA"), 0), "right")
                    + (it[QStringLiteral("ST")].isNull() ? kVazia : cel(esc(st), "center")) + QStringLiteral("</tr>");
        qt += q;
        valor += q * prunit;
    });
    // The two empty cells at the end stand under QtBaixa and St, which are not totalled.
    Body << QStringLiteral("<tr>") + tot(QStringLiteral("Total:"), nullptr, k.shortn ? 4 : 3) + tot(formatMoney(qt, 0), "right")
                + (k.listaL ? kVazia : QString()) + tot(moeda(valor), "right") + kVazia + kVazia + QStringLiteral("</tr>");
    Body << QStringLiteral("</table><br>");
    // The operation set before the form was created decides the legend. For these three a blank
    // status means reserved or ordered; for the others the letter R stands for an order placed
    // with the supplier.
    const QString op = core::contexto().Op;
    const bool reserva = op == QLatin1String("Pedido") || op == QLatin1String("Ped Filial") || op == QLatin1String("Reserva");
    observacoes(Body, MemoEmail, QStringLiteral("Observacoes:"),
                reserva ? QStringLiteral("<tr><td><font size=-1><b>Status:</b> &nbsp; Em branco = Reservado/Pedido  &nbsp; &nbsp; "
                                         "C = Cancelado &nbsp; &nbsp; E = Esgotado &nbsp; &nbsp; F = Faturado/Entregue</font></td></tr>")
                        : QStringLiteral("<tr><td><font size=-1><b>Status:</b> &nbsp; R = Reservado/Pedido ao Fornecedor  &nbsp; "
                                         "&nbsp; C = Cancelado &nbsp; &nbsp; E = Esgotado &nbsp; &nbsp; F = Faturado/Entregue</font></td></tr>"));
    Body << QStringLiteral("</font></td></tr></table>") << QStringLiteral("</body></html>");
}

// Lists the rows of DM->LvExame with their invoice and date. It uses neither the company's column
// choices nor the memo, so its columns are fixed and it closes the document itself.
void TFrmEmail::Corpo_LvExame()
{
    core::Ampulheta ampulheta;
    Timbre();
    Cabecalho();
    Body << QStringLiteral("<table cellspacing=1 cellpadding=1 border=1>");
    Body << QStringLiteral("<tr>") + cab(u8("Código"), 55) + cab(QStringLiteral("ISBN"), 70) + cab(u8("Descrição"), 410)
                + cab(QStringLiteral("Editora"), 60, "right") + cab(QStringLiteral("Data"), 60, "right")
                + cab(QStringLiteral("NFiscal"), 60, "right") + cab(QStringLiteral("Qtde"), 40, "right")
                + cab(QStringLiteral("Valor R$"), 60, "right") + QStringLiteral("</tr>");
    double qt = 0, valor = 0;
    db::DataSet& it = DM->LvExame;
    // percorre does not check that the buffer is open, so that is done here. When closed, the
    // letter still goes out with its header and zero totals.
    if (it.active())
        percorre(it, [&] {
            const double q = num(it, "qtde"), v = num(it, "Valor");
            // A row without a valid date gets an empty cell.
            const QDate data = it[QStringLiteral("dtped")].asDate();
            Body << QStringLiteral("<tr>") + cel(esc(txt(it, "nbook"))) + cel(esc(txt(it, "isbn1"))) + cel(esc(txt(it, "Titulo")))
                        + cel(esc(txt(it, "Shortn"))) + cel(data.isValid() ? formatShortDate(data) : QString())
                        + cel(esc(txt(it, "NF")), "right") + cel(inteiro(q), "right") + cel(moeda(v), "right")
                        + QStringLiteral("</tr>");
            qt += q;
            // Valor is a price per unit: the row shows it as it is, while the total multiplies it
            // by the quantity. Two copies at 30.00 show 30.00 and add 60.00.
            valor += q * v;
        });
    // The label covers the six columns before the quantity.
    Body << QStringLiteral("<tr>") + tot(u8("Total (Utilizando preço constante na nota):"), nullptr, 6)
                + tot(inteiro(qt), "right") + tot(moeda(valor), "right") + QStringLiteral("</tr>");
    Body << QStringLiteral("</table><br>") << QStringLiteral("</body></html>");
}

// Writes the supplier order as HTML in one of two shapes. For PendFF it lists the pending items of
// DM->PendFF with order number and date; for other operations it lists DM->AuxPed, merged by
// product, with prices if the company wants them. The company's details follow for Pedido and
// PendFF, and the memo for anything but PendFF.
void TFrmEmail::PedFFHTML()
{
    core::Ampulheta ampulheta;
    const Chaves k = chaves();
    const QString op = core::contexto().Op;
    const bool pendentes = op == QLatin1String("PendFF");
    Timbre();
    Cabecalho();
    Body << QStringLiteral("<table cellspacing=1 cellpadding=1 border=1>");
    // The four columns both shapes share. The row is left open so that each branch can add its own
    // columns and close it.
    QString cabecalho = QStringLiteral("<tr>") + cab(u8("Código"), 55) + cab(QStringLiteral("ISBN"), 60)
                        + cab(QStringLiteral("Editora"), 40) + cab(u8("Descrição"), 510, "left");
    // Shows a dash for a missing ISBN, so the supplier can tell that there is none.
    auto isbn = [](const QString& i) { return i.isEmpty() ? cel(QStringLiteral(" - "), "center") : cel(esc(i), "center"); };
    double qt = 0, valor = 0;
    if (pendentes) {
        Body << cabecalho + cab(QStringLiteral("Pedido"), 40) + cab(QStringLiteral("Data"), 50) + cab(QStringLiteral("Qtde"), 40, "right")
                    + QStringLiteral("</tr>");
        db::DataSet& it = DM->PendFF;
        if (it.active())
            percorre(it, [&] {
                const QDate data = it[QStringLiteral("dtped")].asDate();
                Body << QStringLiteral("<tr>") + cel(esc(txt(it, "nbook"))) + isbn(txt(it, "isbn1")) + cel(esc(txt(it, "Editora")), "center")
                            + cel(esc(txt(it, "author") + QStringLiteral(" - ") + txt(it, "title")), "left")
                            + cel(esc(txt(it, "nped")), "left") + cel(data.isValid() ? formatShortDate(data) : QString(), "left")
                            + cel(inteiro(num(it, "qtde")), "right") + QStringLiteral("</tr>");
                qt += num(it, "qtde");
            });
        // The label spans the six columns before the quantity, two more than in the other shape
        // because of order number and date.
        Body << QStringLiteral("<tr>") + tot(QStringLiteral("Total:"), nullptr, 6) + tot(formatMoney(qt, 0), "right")
                    + QStringLiteral("</tr>");
    } else {
        Body << cabecalho + cab(QStringLiteral("Qtde"), 40, "right")
                    + (k.valorado ? cab(QStringLiteral("Pr Lista"), 60, "right") + cab(QStringLiteral("Desc"), 40, "right")
                                        + cab(QStringLiteral("Valor:"), 60, "right")
                                  : QString())
                    + QStringLiteral("</tr>");
        db::DataSet& it = DM->AuxPed;
        // The merge below compares each row only with the one before it, so rows of one product
        // have to be neighbours; sorting by title brings them together. The order stays set on
        // this shared buffer after the method returns.
        it.setIndexFieldNames(QStringLiteral("TITULO"));
        // Consecutive items of the same product make one row: their quantities
        // summed, the prices of the first.
        struct Linha {
            QString nbook, isbn, shortn, titulo;
            double qtde = 0, prlista = 0, prunit = 0;
        };
        // The rows are collected before any is written, since a quantity is final only once the
        // next product has been reached.
        QList<Linha> linhas;
        percorre(it, [&] {
            const QString nbook = txt(it, "NBOOK");
            // Rows of 3 and 2 copies with the same NBOOK become one row of 5. The empty list is
            // tested first because last() needs an element.
            if (!linhas.isEmpty() && linhas.last().nbook == nbook) {
                linhas.last().qtde += num(it, "QTDE");
                // Ends only this row's callback; percorre goes on to the next row.
                return;
            }
            linhas.append({nbook, txt(it, "ISBN"), txt(it, "SHORTN"), txt(it, "TITULO"), num(it, "QTDE"), num(it, "PRLISTA"),
                           num(it, "PRUNIT")});
        });
        for (const Linha& l : linhas) {
            // The internal code and the ISBN have columns of their own here, so the company's
            // choice of code plays no part.
            Body << QStringLiteral("<tr>") + cel(esc(l.nbook)) + isbn(l.isbn) + cel(esc(l.shortn), "center") + cel(esc(l.titulo), "left")
                        + cel(inteiro(l.qtde), "right")
                        + (k.valorado ? cel(moeda(l.prlista), "right") + cel(desconto(l.prunit, l.prlista), "right")
                                            + cel(moeda(l.prunit * l.qtde), "right")
                                      : QString())
                        + QStringLiteral("</tr>");
            qt += l.qtde;
            valor += l.prunit * l.qtde;
        }
        // The label spans the four shared columns; the two empty cells stand under list price and
        // discount.
        Body << QStringLiteral("<tr>") + tot(QStringLiteral("Total:"), nullptr, 4) + tot(formatMoney(qt, 0), "right")
                    + (k.valorado ? kVazia + kVazia + tot(moeda(valor), "right") : QString()) + QStringLiteral("</tr>");
    }
    Body << QStringLiteral("</table><br>");
    if (op == QLatin1String("Pedido") || pendentes) {
        // Escapes the complete line, so the company fields can be joined as plain text first.
        auto dado = [this](const QString& texto) {
            Body << QStringLiteral("<tr><td><font size=-1><b>") + esc(texto) + QStringLiteral("</b></font></td></tr>");
        };
        Body << QStringLiteral("<table cellspacing=1 cellpadding=1 border=0>");
        Body << QStringLiteral("<tr><td><font size=-1><b>Dados Cadastrais</b></font></td></tr>");
        dado(empresa("RAZSOCIAL"));
        dado(empresa("ENDERECO") + QLatin1Char(' ') + empresa("NUM") + QLatin1Char(' ') + empresa("COMPLEMENTO"));
        dado(QStringLiteral("CEP: ") + empresa("CEP") + QLatin1Char(' ') + empresa("CIDADE") + QStringLiteral("  ") + empresa("ESTADO"));
        dado(QStringLiteral("CNPJ: ") + empresa("CGC") + QStringLiteral("  INSCR: ") + empresa("INSCR"));
        dado(QStringLiteral("Contato: ") + empresa("CONTATO") + QStringLiteral("  Tel: ") + empresa("TELRES") + QStringLiteral("  ")
             + empresa("TELCOM"));
        // A second address, with its own contact and phone, is added only when ENDE is filled;
        // those other fields alone do not bring it up.
        if (!empresa("ENDE").isEmpty()) {
            dado(QStringLiteral("Contato: ") + empresa("CONTATOE") + QStringLiteral("  Tel: ") + empresa("TELE"));
            dado(empresa("ENDE"));
            dado(QStringLiteral("CEP: ") + empresa("CEPE") + QLatin1Char(' ') + empresa("CIDE") + QStringLiteral("  ") + empresa("UFE"));
        }
        Body << QStringLiteral("</table><br>");
    }
    if (!pendentes)
        observacoes(Body, MemoEmail, u8("Observações:"));
    Body << QStringLiteral("</table><br>") << QStringLiteral("</font></td></tr></table>") << QStringLiteral("</body></html>");
}

// Builds one record of fixed columns: 16 + 5 + 52 + 50 + 50 + 5 + 20 + 42 + 10 + 15 = 265
// characters, without the line end. The reader finds fields by position, so neither widths nor
// order can change on their own.
QString TFrmEmail::LinhaMPSC(const ItemMPSC& i)
{
    static const QStringList juvenis = {QStringLiteral("615"), QStringLiteral("616"), QStringLiteral("184"), QStringLiteral("995")};
    // Binding E is tested before the subject, so an item with binding E and subject 615 gets D,
    // not J.
    const QString tipo = i.binding == QLatin1String("E") ? QStringLiteral("D")
                         : juvenis.contains(i.subj1)    ? QStringLiteral("J")
                                                        : QStringLiteral("O");
    // A binding other than C, S or E, including a blank one when the product was not found, counts
    // as BROCHURA.
    const QString encadernacao = i.binding == QLatin1String("C")   ? QStringLiteral("CAPA DURA")
                                 : i.binding == QLatin1String("S") ? QStringLiteral("ESPIRAL")
                                 : i.binding == QLatin1String("E") ? QStringLiteral("E-BOOK")
                                                                   : QStringLiteral("BROCHURA");
    QString cnpj = i.cnpj;
    // Keeps the digits only. The 14 of a full CNPJ fit the 16 positions and are followed by two
    // blanks.
    cnpj.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Numbers are filled with zeros on the left and the price goes in cents without a separator:
    // quantity 12 becomes 0000000012, and 19.99 becomes 000000000001999. Rounding matters because
    // 19.99 * 100 falls just under 1999 in floating point and truncation would lose a cent.
    return ajusta(cnpj, 16, false) + ajusta(tipo, 5) + ajusta(i.titulo, 52) + ajusta(i.editora, 50) + ajusta(i.autor, 50)
           + ajusta(i.ano, 5) + ajusta(i.isbn.trimmed(), 20) + ajusta(encadernacao, 42)
           + QString::number(i.qtde).rightJustified(10, QLatin1Char('0'))
           + QString::number(std::llround(i.prunit * 100)).rightJustified(15, QLatin1Char('0'));
}

// Writes the quote's files first and the letter afterwards. On false the user has already seen the
// message, and this method has neither written Body nor added to Anexos, so the caller should not
// go on to send.
bool TFrmEmail::Corpo_OrcExito()
{
    db::DataSet& itens = DM->AuxPed;
    db::DataSet& ctr = DM->AuxCtr;
    itens.first();
    // The name is joined without a separator, so Dirdados must end with one for ORC to be a folder
    // inside it.
    const QString pasta = core::principal().Dirdados + QStringLiteral("ORC");
    if (!QDir(pasta).exists() && !QDir().mkpath(pasta)) {
        ui::ui().message(u8("Orçamento"), u8("Diretório ORC não foi criado. Crie manualmente"), ui::Icon::Error);
        return false;
    }
    const QString nped = txt(ctr, "NPED");
    const QString pdf = pasta + QStringLiteral("/ORC") + nped + QStringLiteral(".PDF");
    Bib::AbreCliforn(QStringLiteral("C"), txt(ctr, "CLIFORN"));
    // The writer is tested before it is called, since calling an empty std::function throws. A
    // program without the quote report therefore ends in the same message as a failed PDF.
    if (!GeraPdfOrcamento || !GeraPdfOrcamento(*this, pdf)) {
        ui::ui().message(u8("Orçamento"), QStringLiteral("Ocorreu um erro ao gerar o arquivo PDF"), ui::Icon::Error);
        return false;
    }
    // Replaces whatever the memo held with the remarks of the quote.
    MemoEmail->setPlainText(txt(ctr, "OBS"));
    // The choice rests on the exact text of the combo item; renaming the item would stop the TXT
    // file from being produced.
    const bool mpsc = LayoutOrc->currentText() == QLatin1String("MPSC (PDF + TXT)");
    const QString arquivoTxt = pasta + QStringLiteral("/ORC") + nped + QStringLiteral(".TXT");
    if (mpsc) {
        // The file lives only in this block, so it is closed and its data flushed before the
        // message is sent. Truncating means that repeating the same quote replaces its file.
        QFile f(arquivoTxt);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ui::ui().message(u8("Orçamento"), u8("Não foi possível gravar o arquivo ") + arquivoTxt, ui::Icon::Error);
            return false;
        }
        percorre(itens, [&] {
            ItemMPSC i;
            i.cnpj = empresa("CGC");
            // The parameter changes with each item, so the query is closed and run again for its
            // product.
            DM->LV.close();
            DM->LV.setParam(QStringLiteral("vnbook"), txt(itens, "NBOOK"));
            DM->LV.open();
            db::DataSet& lv = DM->LV;
            // A product that is not found leaves these fields blank, but its line is still written
            // with ISBN, quantity and price, so the file has one line per quote item.
            if (!lv.eof()) {
                i.subj1 = txt(lv, "SUBJ1");
                i.binding = txt(lv, "BINDING");
                i.titulo = txt(lv, "TITLE");
                i.editora = Bib::NomeFornecedor(txt(lv, "PUBLISHER"));
                // AUTOR takes precedence; AUTHOR serves only when it is blank.
                i.autor = txt(lv, "AUTOR").isEmpty() ? txt(lv, "AUTHOR") : txt(lv, "AUTOR");
                i.ano = txt(lv, "ANO");
            }
            i.isbn = txt(itens, "ISBN");
            i.qtde = itens[QStringLiteral("QTDE")].asInteger();
            i.prunit = num(itens, "PRUNIT");
            // Latin-1 uses one byte per character, which keeps the columns at the same byte
            // positions; in UTF-8 an accented letter would take two and shift the rest. The file
            // is not opened in text mode, so CR LF is written out.
            f.write(LinhaMPSC(i).toLatin1() + "\r\n");
        });
    }
    db::DataSet& us = DM->US;
    // With an EMAIL of their own, the logged-in user is the contact given in the letter; otherwise
    // it is the company.
    const bool usuario = !txt(us, "EMAIL").isEmpty();
    const QString nome = empresa("NOME");
    Body.clear();
    BodyHtml = false;
    const QString contato = txt(DM->CF, "CONTATO");
    Body << (contato.isEmpty() ? QStringLiteral("Prezado Cliente,") : QStringLiteral("Prezado(a) ") + contato + QLatin1Char(','))
         << QString()
         << (mpsc ? u8("Seguem em anexo os arquivos PDF e TXT referentes ao orçamento ") + nped + QStringLiteral(" da ") + nome
                  : u8("Segue anexo o arquivo PDF referente ao orçamento ") + nped + QStringLiteral(" da ") + nome)
         << QString()
         << (usuario ? u8("Dúvidas ou esclarecimentos: ") + txt(us, "EMAIL") + QStringLiteral(" ou ") + txt(us, "TEL_EMAIL")
                     : u8("Dúvidas ou esclarecimentos: ") + empresa("EMAIL") + QStringLiteral(" ou ") + empresa("TELRES"))
         << QString() << QStringLiteral("Atenciosamente,") << QString();
    for (const char* c : {"NOME_EMAIL", "CARGO_EMAIL"})
        if (!txt(us, c).isEmpty())
            Body << txt(us, c);
    // The phone in the signature depends on TEL_EMAIL alone, not on whether the user has an e-mail
    // address.
    Body << nome << QStringLiteral("Fone: ") + (txt(us, "TEL_EMAIL").isEmpty() ? empresa("TELRES") : txt(us, "TEL_EMAIL"));
    if (!empresa("SITE").isEmpty())
        Body << empresa("SITE");
    // Only the paths are stored here, so both files must stay in the ORC folder until the message
    // has gone.
    Anexos << pdf;
    if (mpsc)
        Anexos << arquivoTxt;
    // Needed for the PDF-only case too, where percorre has not run to bring the items back to the
    // first row.
    itens.first();
    return true;
}

// Writes only the plain text; the boletos themselves come from AnexoBoleto. Since this clears Body
// but not Anexos, the two can be called in either order.
void TFrmEmail::Corpo_Boleto()
{
    Body.clear();
    BodyHtml = false;
    Body << QStringLiteral("Prezado Cliente,") << QString() << u8("Seguem anexos os boletos bancários, conforme negociação efetuada.")
         << QString() << QStringLiteral("Favor confirmar o recebimento desse e-mail.") << QString()
         << QStringLiteral("Atenciosamente,") << QString() << empresa("NOME") << QStringLiteral("Fone: ") + empresa("TELCOM");
}

// A variant of Corpo_Boleto whose site and signature come from the installation settings instead
// of the company record.
void TFrmEmail::Corpo_BoletoKW()
{
    const InstallSettings& s = installSettings();
    Body.clear();
    BodyHtml = false;
    Body << QStringLiteral("Prezado Cliente,") << QString() << u8("Segue anexo os boletos bancários, conforme acordo firmado.")
         << QString()
         << u8("A reimpressão dos boletos a vencer estará disponível em 1 dia útil no site ")
                + s.value(QStringLiteral("Email/Carta3104/Site")) + QLatin1Char('.')
         << QString() << QStringLiteral("Favor confirmar o recebimento desse e-mail.") << QString()
         << QStringLiteral("Atenciosamente,") << QString();
    // Each of the seven settings adds a line even when its value is empty, so an unused one shows
    // as a blank line in the signature.
    for (int i = 1; i <= 7; ++i)
        Body << s.value(QStringLiteral("Email/Carta3104/Linha") + QString::number(i));
}

// Can be called once per boleto, as each call adds to the list. True means only that the path was
// noted: the file is not opened until sending.
bool TFrmEmail::AnexoBoleto(const QString& ArqPDF)
{
    Anexos << ArqPDF;
    return true;
}

// Writes the letter for a fiscal document and attaches its PDF and XML. The access key is not a
// parameter: it is taken from the path of the XML. DocFiscal, FJ and Acerto choose the paragraphs.
void TFrmEmail::AnexoNFE(const QString& DocFiscal, const QString& NF, const QString& SERIE, const QString& XML,
                         const QString& PDF, const QString& Acerto, const QString& FJ)
{
    // The key: the 44 characters after the NF-e folder and the month folder; for a
    // CF-e (and any other path) the 44 digits of the file name.
    QString chave;
    // Both paths are brought to forward slashes, or a folder typed with backslashes would not
    // match as a prefix.
    QString caminho = QDir::fromNativeSeparators(XML);
    QString pastaNFe = QDir::fromNativeSeparators(empresa("DIRNFE"));
    if (pastaNFe.isEmpty())
        pastaNFe = core::principal().Dirdados + QStringLiteral("NFE");
    // The final slash keeps a neighbour such as NFE2 from matching NFE, and it is counted in the
    // offset used below.
    pastaNFe = withTrailingSlash(pastaNFe);
    // The 7 skips a month folder of six characters and its slash. With D:/DADOS/NFE/ (13
    // characters) and a file in 202401, the key is read from position 20. Case is ignored because
    // Windows paths may differ in it.
    if (DocFiscal != QLatin1String("CF-e") && caminho.startsWith(pastaNFe, Qt::CaseInsensitive))
        chave = caminho.mid(pastaNFe.size() + 7, 44);
    // Reached when the path lies outside the folder, is too short or belongs to a CF-e. The first
    // run of 44 digits in the file name is taken, so a prefix of letters does no harm; without one
    // the key stays empty and the letter is still written.
    if (chave.size() != 44) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("[0-9]{44}")).match(QFileInfo(caminho).fileName());
        chave = m.hasMatch() ? m.captured() : QString();
    }
    const QString nome = empresa("NOME");
    Body.clear();
    BodyHtml = false;
    Body << (FJ == QLatin1String("F") ? QStringLiteral("Prezados Senhores,") : QStringLiteral("Prezado Cliente,")) << QString();
    Body << QStringLiteral("Seguem anexos os arquivos da ") + DocFiscal + QLatin1Char(' ') + NF + u8("/Série ") + SERIE
                + QStringLiteral(" e Chave de Acesso ") + chave + QStringLiteral(" da ") + nome;
    // The paragraphs on keeping the XML and the DANFE go only to recipients marked J, for an NF-e,
    // and not when the code in DM->Base is 3104. Other cases get just a blank line.
    if (FJ == QLatin1String("J") && DocFiscal == QLatin1String("NF-e") && txt(DM->Base, "CODIGO") != QLatin1String("3104")) {
        // The sentence about the printed DANFE travelling with the goods is left out unless Acerto
        // is N.
        if (Acerto == QLatin1String("N"))
            Body << QString()
                 << u8("Além disso, junto com a mercadoria seguirá o DANFE (Documento Auxiliar da Nota Fiscal Eletrônica), "
                       "impresso em papel, que acompanha o transporte das mesmas.");
        Body << QString()
             << u8("Note que o arquivo XML deste documento fiscal deve ser armazenado eletronicamente por sua empresa pelo "
                   "prazo de 05 (cinco) anos, conforme previsto na legislação tributária (Art. 173 do Código Tributário "
                   "Nacional e Parágrafo 4o da Lei 5.172, de 25/10/1966).")
             << QString()
             << u8("O DANFE em papel pode ser arquivado para apresentação ao fisco, quando solicitado. Todavia, se sua empresa "
                   "tambem for emitente de NF-e, o arquivamento eletrônico do XML de seus fornecedores e obrigatório, sendo "
                   "passível de fiscalização.")
             << QString();
    } else {
        Body << QString();
    }
    // The portal paragraph is for NF-e alone; a CF-e letter goes without it.
    if (DocFiscal == QLatin1String("NF-e"))
        Body << u8("Para se certificar que este documento é válido, queira, por favor, consultar sua autenticidade no site "
                   "nacional do projeto NF-e (")
                    + portalNFe() + u8("), utilizando a chave de  acesso contida no DANFE.");
    // Recipients marked F also get the company's address for questions, ahead of the request not
    // to reply to the message.
    if (FJ == QLatin1String("F"))
        Body << QString() << u8("Dúvidas ou esclarecimentos: ") + empresa("EMAIL") + QStringLiteral(" ou ") + empresa("TELCOM");
    Body << QString() << u8("Favor não responder a essa mensagem!") << QString() << QStringLiteral("Atenciosamente,") << QString()
         << nome << QStringLiteral("Fone: ") + empresa("TELCOM");
    if (!empresa("SITE").isEmpty())
        Body << empresa("SITE");
    Anexos << PDF << XML;
}

// Here XML is printed in the letter as the access key, whereas in AnexoNFE it is a file path. The
// files attached are RET and PDF. Correcao goes in as given, which suits a plain-text body.
void TFrmEmail::AnexoCarta(const QString& NF, const QString& Serie, const QString& Correcao, const QString& XML,
                           const QString& RET, const QString& PDF)
{
    Body.clear();
    BodyHtml = false;
    Body << QStringLiteral("Prezados Senhores,") << QString()
         << u8("Seguem anexos os arquivos da Carta de Correção Eletrônica referente a Nota Fiscal ") + NF + u8("/Série ")
                + Serie + QStringLiteral(" e Chave de Acesso ") + XML + QStringLiteral(" da ") + empresa("NOME")
         << QString() << u8("Correção efetuada:") << Correcao << QString() << kArmazenamento << QString()
         << u8("Para se certificar que esta Carta de Correção é válida, queira, por favor, consultar sua autenticidade no "
               "site nacional do projeto NF-e (")
                + portalNFe() + QStringLiteral("), utilizando a chave de  acesso.")
         << QString() << u8("Favor não responder a essa mensagem!") << QString() << QStringLiteral("Atenciosamente,")
         << QString() << empresa("NOME") << QStringLiteral("Fone: ") + empresa("TELCOM");
    Anexos << RET << PDF;
}

// The cancellation letter. XML supplies only the access key, its first 44 characters, so a name
// such as the key followed by a suffix also works; the files attached are RET and PDF.
void TFrmEmail::AnexoCanc(const QString& NF, const QString& Serie, const QString& XML, const QString& RET, const QString& PDF)
{
    Body.clear();
    BodyHtml = false;
    // Each paragraph is followed by a blank line, including the last, which separates the closing
    // from the signature.
    for (const QString& l : QStringList{
             QStringLiteral("Prezados Senhores,"),
          QStringLiteral("Seguem anexos os arquivos do Cancelamento referente a Nota Fiscal ") + NF + u8("/Série ") + Serie
              + QStringLiteral(" e Chave de Acesso ") + XML.left(44) + QStringLiteral(" da ") + empresa("NOME"),
          kArmazenamento,
          u8("Para se certificar que este Cancelamento é válido, queira, por favor, consultar sua autenticidade no site "
             "nacional do projeto NF-e (")
              + portalNFe() + QStringLiteral("), utilizando a chave de  acesso."),
          u8("Favor não responder a essa mensagem!"), QStringLiteral("Atenciosamente,")})
        Body << l << QString();
    Body << empresa("NOME") << QStringLiteral("Fone: ") + empresa("TELCOM");
    Anexos << RET << PDF;
}

} // namespace nvx::mail
