/*
 * Builds the printed documents of an operation as lines of fixed-width text and hands them to a
 * text viewer that prints them. Each print function opens a viewer and fills either pages (header,
 * rows, totals and notes, with breaks between them) or one continuous ticket. Rows come from
 * datasets of DM and the other party from DM->CF; they must be filled before the call, since the
 * code only walks them. Most widths are computed from the viewer's column count, so that headings,
 * rows and totals line up. The page number is shared state that each paged document resets.
 */
#include "core/impressao/impressaotexto.h"
#include "core/impressao/visualizadortexto.h"
#include "core/bib/bib_dadositens.h"
#include "core/bib/bib_textos.h"
#include "core/bib/bib_formato.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"

#include <memory>

namespace Bib {

using nvx::u8;
using nvx::core::contexto;
using nvx::core::DM;
using nvx::core::principal;

namespace {

// Shared by the header routines, which raise it, and contador, which prints it. Each paged
// document sets it to 0 before its first header; tickets leave it alone, so ContadorPaginas then
// still tells the count of the last paged document.
int ContPagina = 0;
std::function<QDateTime()> Relogio;

QDateTime agora()
{
    // A clock set through DefineRelogioImpressao wins. Otherwise only the date comes from the
    // server object, when there is one, and the time is the local machine's.
    if (Relogio)
        return Relogio();
    const QDate hoje = principal().fDataHoraServidor ? principal().fDataHoraServidor->pegaData() : QDate::currentDate();
    return {hoje, QTime::currentTime()};
}

// A width for the fill routines: a layout that does not fit the columns fills nothing.
quint8 larg(int n)
{
    // Without the bound a negative width would wrap in quint8: -5 would become 251 and fill a line
    // instead of nothing.
    return quint8(qBound(0, n, 255));
}

QString dataCurta(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yy"));
}

QString linha(QChar c, int n)
{
    return QString(n, c);
}

QString espacos(int n)
{
    return QString(qMax(0, n), QLatin1Char(' '));
}

QString texto(nvx::db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString();
}

double numero(nvx::db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asFloat();
}

QString empresa(const char* campo)
{
    return texto(DM->Empr, campo);
}

bool imprimeLocalizador()
{
    return DM->Base[QStringLiteral("IMP_LOCALIZADOR")].asBoolean();
}

bool operacaoSaida()
{
    // The open and empty tests come first, so that ES is only read from a real row.
    return DM->OP.active() && !DM->OP.isEmpty() && texto(DM->OP, "ES") == QLatin1String("S");
}

// The operation name as the headings print it: "Orçamento" with a plain c; other
// accented letters stay.
QString nomeNoCabecalho(QString operacao)
{
    // Besides ç, the letters ã and í also lose their accents here: "Devolução" prints as
    // "Devolucao".
    return operacao.replace(u8("ç"), QStringLiteral("c")).replace(u8("ã"), QStringLiteral("a")).replace(u8("í"), QStringLiteral("i"));
}

// The item columns with list price and discount (company VLNF "L", or any operation
// but a sale or a quote), or with the net price alone.
bool formaLonga(const QString& operacao)
{
    return empresa("VLNF") == QLatin1String("L") ||
           (operacao != QLatin1String("Venda") && operacao != u8("Orçamento"));
}

QString prefixoParte()
{
    const QString tipo = contexto().vTipoCF;
    if (tipo == QLatin1String("CL"))
        return QStringLiteral("Cli: ");
    if (tipo == QLatin1String("FF"))
        return QStringLiteral("For: ");
    return QStringLiteral("Fil: ");
}

// ENDERECO NUM COMPLEMENTO, with the district when asked, of the party on CF.
QString enderecoParte(bool comBairro)
{
    nvx::db::DataSet& cf = DM->CF;
    QString e = texto(cf, "ENDERECO") + QLatin1Char(' ') + texto(cf, "NUM") + QLatin1Char(' ') + texto(cf, "COMPLEMENTO");
    if (comBairro)
        e += QLatin1Char(' ') + texto(cf, "BAIRRO");
    return e;
}

// CEP, the trimmed city and the state of the party on CF.
QString cidadeParte()
{
    nvx::db::DataSet& cf = DM->CF;
    return texto(cf, "CEP") + QLatin1Char(' ') + texto(cf, "CIDADE").trimmed() + QLatin1Char(' ') + texto(cf, "ESTADO");
}

QString contador()
{
    // Page 7 prints as 007; from 1000 on the number simply grows wider.
    return QString::number(ContPagina).rightJustified(3, QLatin1Char('0'));
}

// The first line of a matrix page and its header down to the column headings.
void CabecalhoPaginaTexto(VisualizadorTexto& v, const QString& operacao, const QString& nf, const QString& direita,
                          const QString& titulo, int npedido, const QDate& data, const QString& hora)
{
    const int L = v.Largura();
    nvx::db::DataSet& cf = DM->CF;
    // The list is cleared here, so a full page must have been sent to the printer before its next
    // header is built.
    v.Lista().clear();
    v.Lista() << QStringLiteral("</zera><c>");
    ++ContPagina;

    const QString documento = nomeNoCabecalho(operacao) + QStringLiteral(": ") + QString::number(npedido);
    // The date takes 8 columns and the document its own length; the name is centred in the rest.
    // With L = 80 and "Venda: 1234" (11 characters) that leaves 61.
    v.Lista() << dataCurta(agora().date()) +
                   Centraliza(empresa("NOME").trimmed(), larg(L - documento.size() - 8), QLatin1Char(' ')) + documento;
    v.Lista() << linha(QLatin1Char('='), L);
    if (!titulo.isEmpty())
        v.Lista() << Centraliza(titulo, larg(L), QLatin1Char(' '));
    // With a six-character code the parts add up to L: 5 + 6 + 1 + (L - 22) + 7 + 3. A longer code
    // pushes the page number to the right.
    v.Lista() << prefixoParte() + texto(cf, "CODIGO") + QLatin1Char(' ') +
                   AlinhaEsquerda(texto(cf, "NOME"), larg(L - 22), QLatin1Char(' ')) + QStringLiteral("  Pag: ") +
                   contador();
    v.Lista() << QStringLiteral("End: ") + Ajusta(enderecoParte(true), L - 13) + dataCurta(data);
    v.Lista() << QStringLiteral("     ") + Ajusta(cidadeParte() + QStringLiteral("  ") + texto(cf, "CGC"), L - 15) +
                   QStringLiteral("  Hr ") + hora;
    QString tel = AlinhaEsquerda(QStringLiteral("Tel: ") + texto(cf, "CONTATO") + QLatin1Char(' ') + texto(cf, "TEL") +
                                     QStringLiteral(" Fax: ") + texto(cf, "FAX"),
                                 larg(L - 25), QLatin1Char(' '));
    // A text for the right side takes precedence; the NF number is printed only when that text is
    // empty.
    if (!direita.isEmpty())
        tel += AlinhaDireita(direita, 10, QLatin1Char(' '));
    else if (!nf.isEmpty())
        tel += QStringLiteral("  NF") + nf;
    v.Lista() << tel;

    const bool loc = imprimeLocalizador();
    QString cabecalho;
    if (operacao != QLatin1String("Pedido")) {
        cabecalho = AlinhaEsquerda(loc ? QStringLiteral("Codigo Localiz Descricao") : QStringLiteral("Codigo Editora Descricao"),
                                   larg(L - 35), QLatin1Char(' '));
        cabecalho += formaLonga(operacao) ? QStringLiteral("      Qtde   PrUnit Desc%     Valor")
                                          : QStringLiteral("            Qtde   PrUnit     Valor");
    } else {
        // These headings match the rows of ImprimeListaItens, with 7 columns for the code, 14 for
        // the ISBN and 8 for the next field. Every variant of the right part is 35 columns wide,
        // as in the other branch.
        cabecalho = AlinhaEsquerda(loc ? QStringLiteral("Codigo ISBN          Localiz Descricao")
                                       : QStringLiteral("Codigo ISBN          Editora Descricao"),
                                   larg(L - 35), QLatin1Char(' '));
        // The title is compared as exact text here and in ImprimeListaItens; both must change
        // together, or headings and rows part ways.
        if (titulo == QLatin1String("Itens a Separar"))
            cabecalho += espacos(25) + QStringLiteral("Qtde  aSep");
        else if (empresa("PEDFF") == QLatin1String("V"))
            cabecalho += QStringLiteral("      Qtde   PrUnit Desc%     Valor");
        else
            cabecalho += espacos(31) + QStringLiteral("Qtde");
    }
    v.Lista() << linha(QLatin1Char('-'), L) << cabecalho << linha(QLatin1Char('-'), L);
}

// The header of a receipt page; every line after the margin.
void CabecalhoRecibo(VisualizadorTexto& v, const QString& recibo)
{
    nvx::db::DataSet& cf = DM->CF;
    const QString& m = v.Margem();
    v.Lista().clear();
    v.Lista() << QStringLiteral("</zera>");
    ++ContPagina;
    // The receipt is laid out on 70 columns after the margin, whatever the viewer's width: 8 for
    // the date, 48 for the name and 14 for the number. The name is cut first, so a long one cannot
    // push the number out.
    v.Lista() << m + agora().date().toString(QStringLiteral("dd/MM/yy")) +
                   Centraliza(empresa("NOME").trimmed().left(48), 48, QLatin1Char(' ')) +
                   AlinhaDireita(QStringLiteral("Recibo: ") + recibo, 14, QLatin1Char(' '));
    v.Lista() << m + linha(QLatin1Char('='), 70);
    v.Lista() << m + QStringLiteral("Cli: ") + texto(cf, "CODIGO") + QLatin1Char(' ') + Ajusta(texto(cf, "NOME"), 50) +
                   QStringLiteral("Pag: ") + contador();
    v.Lista() << m + QStringLiteral("End: ") + Ajusta(enderecoParte(false), 55);
    v.Lista() << m + QStringLiteral("     ") +
                   AlinhaEsquerda(cidadeParte().left(35) + QStringLiteral("  ") + texto(cf, "CGC"), 55, QLatin1Char(' '));
    v.Lista() << m + QStringLiteral("Tel: ") +
                   AlinhaEsquerda(texto(cf, "CONTATO") + QLatin1Char(' ') + texto(cf, "TEL") + QStringLiteral(" Fax: ") +
                                      texto(cf, "FAX"),
                                  55, QLatin1Char(' '));
    v.Lista() << QString();
}

// The two-part totals line of the priced pages: gross, quantity and products.
QString linhaTotais(int L, double bruto, double qtde, double produtos)
{
    // The fixed parts take 15 + 10 + 5 + 6 + 21 + 10 = 67 columns, and the gap takes the rest up
    // to L.
    return Formato("%-15s", QStringLiteral("Total Bruto : ")) + Formato("%10s", FormataNumero("###,###0.00", bruto)) +
           espacos(L - 67) + QStringLiteral("Qtde:") + Formato("%6s", FormataNumero("###0", qtde)) +
           Formato("%21s", QStringLiteral("Total Produtos : ")) + Formato("%10s", FormataNumero("###,##0.00", produtos));
}

// The rows of `itens` on matrix pages, one line each from `linhaItem`: a page that
// fills up while rows remain goes out with the continuation line and the next one
// starts with its header; after the last row, a page without room for the totals
// and the `notas` note lines goes out the same way.
void ItensEmPaginas(VisualizadorTexto& v, nvx::db::DataSet& itens, qsizetype notas, const std::function<void()>& cabecalho,
                    const std::function<QString()>& linhaItem)
{
    for (itens.first(); !itens.eof();) {
        // linhaItem is called once per row, while the dataset still stands on it. The callers also
        // add up their totals in it, so a second call would count the row twice.
        v.Lista() << linhaItem();
        itens.next();
        // The step to the next row comes before this test, so eof tells whether rows remain. A
        // page that the last row fills does not break here; the test after the loop decides.
        if (v.Lista().size() >= v.LimLinhas() && !itens.eof()) {
            v.ImprimePagMatricial(true);
            cabecalho();
        }
    }
    // The 4 covers the totals block: rule, totals, freight and closing rule. With a limit of 60
    // and 2 notes, 56 lines still stay on the page (62 < 63) and 57 start a new one.
    if (v.Lista().size() + notas + 4 >= v.LimLinhas() + 3) {
        v.ImprimePagMatricial(true);
        cabecalho();
    }
}

// The viewer of one document with its printer activated; null after the viewer's
// message when the printer could not be activated.
std::unique_ptr<VisualizadorTexto> abreVisualizador()
{
    auto v = NovoVisualizadorTexto();
    if (!v->AtivaMiniImpressora())
        return nullptr;
    return v;
}

// The company name line of the tickets: without accents, cut to the width, centred.
QString nomeEmpresaCupom(int L)
{
    return Centraliza(RetiraAcentos(empresa("NOME")).left(L), larg(L), QLatin1Char(' '));
}

const char* const Meses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                             "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

QString dataPorExtenso(const QDate& d)
{
    // An invalid date has month 0 and would index before the table of months. A valid one gives,
    // for example, "05 de março de 2024".
    if (!d.isValid())
        return QString();
    return QString::number(d.day()).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" de ") +
           u8(Meses[d.month() - 1]) + QStringLiteral(" de ") + QString::number(d.year());
}

} // namespace

int ContadorPaginas()
{
    return ContPagina;
}

void DefineRelogioImpressao(std::function<QDateTime()> relogio)
{
    // An empty function brings back the default clock of agora().
    Relogio = std::move(relogio);
}

// Prints the rows of DM->AuxPed on matrix pages and returns false only when the printer could not
// be activated. The counter must be 0 before the first header, and that header must stand before
// ItensEmPaginas runs, which only adds headers after a break.
bool ImprimePedidoMatricial(const QString& operacao, const QString& nf, const QString& /*serie*/, double outros,
                            const QStringList& obs, int npedido, const QDate& data, const QString& hora,
                            const QString& /*cliforn*/)
{
    const auto v = abreVisualizador();
    if (!v)
        return false;
    const int L = v->Largura();
    nvx::db::DataSet& it = DM->AuxPed;
    v->DefinePagina(it.recordCount());
    ContPagina = 0;
    const auto cabecalho = [&] { CabecalhoPaginaTexto(*v, operacao, nf, QString(), QString(), npedido, data, hora); };
    cabecalho();

    const bool loc = imprimeLocalizador();
    // The branch's shelf of every product, read once for the whole buffer.
    const QHash<QString, QString> locais = loc ? LocaisDosItens(it) : QHash<QString, QString>();
    const bool longa = formaLonga(operacao);
    double qtde = 0, bruto = 0, produtos = 0;
    ItensEmPaginas(*v, it, obs.size(), cabecalho, [&] {
        const QString nbook = texto(it, "NBOOK");
        // A product without an entry in the map gives an empty string, so the column stays blank
        // and the titles keep their place.
        QString s = Formato("%-7s", nbook) + Formato("%-8s", loc ? locais.value(nbook) : texto(it, "SHORTN"));
        const QString titulo = RetiraAcentos(texto(it, "TITULO"));
        // Both forms fill L columns: 7 + 8 + (L - 45) + 5 + 9 + 6 + 10 with list price and
        // discount, 7 + 8 + (L - 39) + 5 + 9 + 10 with the net price alone.
        if (longa)
            s += Ajusta(titulo, L - 45) + Formato("%5s", texto(it, "QTDE")) +
                 Formato("%9s", FormataNumero("#,##0.00", numero(it, "PRLISTA"))) +
                 Formato("%6s", TextoNumero(numero(it, "DESCONTO")));
        else
            s += Ajusta(titulo, L - 39) + Formato("%5s", texto(it, "QTDE")) +
                 Formato("%9s", FormataNumero("#,##0.00", numero(it, "PRUNIT")));
        s += Formato("%10s", FormataNumero("##,##0.00", numero(it, "VALOR")));
        // Three units at list price 50 and net price 40 add 3, 150 and 120. The products total
        // comes from QTDE times PRUNIT, not from the printed VALOR.
        qtde += numero(it, "QTDE");
        bruto += numero(it, "QTDE") * numero(it, "PRLISTA");
        produtos += numero(it, "QTDE") * numero(it, "PRUNIT");
        return s;
    });

    v->Lista() << linha(QLatin1Char('-'), L) << linhaTotais(L, bruto, qtde, produtos);
    // Only a positive amount prints this line; products of 120 and 15 of freight close at 135.
    if (outros > 0)
        v->Lista() << Formato("%-15s", QStringLiteral("Frete/Outros: ")) +
                        Formato("%10s", FormataNumero("###,###0.00", outros)) + espacos(L - 69) +
                        Formato("%34s", QStringLiteral("Total do Pedido: ")) +
                        Formato("%10s", FormataNumero("###,##0.00", produtos + outros));
    v->Lista() << linha(QLatin1Char('-'), L);
    // Blank notes are dropped here though ItensEmPaginas reserved a line for each, so at most some
    // room is left over.
    for (const QString& o : obs)
        if (!o.trimmed().isEmpty())
            v->Lista() << o;
    // Blank lines fill the page up to LimLinhas + 1 lines, so the signature line lands at the same
    // height on shorter pages; a longer page gets no filling.
    while (v->Lista().size() < v->LimLinhas() + 1)
        v->Lista() << QString();
    if (operacaoSaida())
        v->Lista() << QStringLiteral(
            "Recebido por: ___________________________  Data: ___/___/___  Expedicao: ____________________");
    v->ImprimePagMatricial(false);
    return true;
}

// Lists DM->AUXPEDFF in one of three forms: quantities to separate when the title asks for it,
// priced rows when PEDFF is "V", otherwise quantities alone. The title wins over the price
// setting.
bool ImprimeListaItens(const QString& operacao, const QString& nf, const QString& /*serie*/, const QString& direita,
                       const QString& titulo, double /*outros*/, const QStringList& obs, int npedido,
                       const QDate& data, const QString& hora, const QString& cliforn)
{
    const auto v = abreVisualizador();
    if (!v)
        return false;
    const int L = v->Largura();
    nvx::db::DataSet& it = DM->AUXPEDFF;
    v->DefinePagina(it.recordCount());
    ContPagina = 0;
    const auto cabecalho = [&] { CabecalhoPaginaTexto(*v, operacao, nf, direita, titulo, npedido, data, hora); };
    cabecalho();

    const bool separacao = titulo == QLatin1String("Itens a Separar");
    const bool comPreco = empresa("PEDFF") == QLatin1String("V");
    double qtde = 0, qtsep = 0, produtos = 0, bruto = 0;
    ItensEmPaginas(*v, it, obs.size(), cabecalho, [&] {
        QString s = Formato("%-7s", texto(it, "NBOOK")) + Formato("%-14s", texto(it, "ISBN")) +
                    Formato("%-8s", texto(it, "SHORTN"));
        const double q = numero(it, "QTDE");
        const double sep = numero(it, "QTSEP");
        const double lista = numero(it, "PRLISTA");
        const double unit = numero(it, "PRUNIT");
        if (separacao) {
            s += Ajusta(texto(it, "TITULO"), L - 40) + Formato("%5s", texto(it, "QTDE"));
            // Nothing to separate leaves the last column blank instead of showing 0.
            if (sep > 0)
                s += Formato("%6s", texto(it, "QTSEP"));
        } else if (comPreco) {
            // A list price of 50 and a net price of 40 give (1 - 40 / 50) * 100 = 20. Without a
            // positive list price the discount is 0, which avoids dividing by zero.
            const double desconto = lista > 0 ? (1 - unit / lista) * 100 : 0;
            s += Ajusta(texto(it, "TITULO"), L - 59) + Formato("%5s", texto(it, "QTDE")) +
                 Formato("%9s", FormataNumero("#,##0.00", lista)) + Formato("%6s", FormataNumero("#0.00", desconto)) +
                 Formato("%10s", FormataNumero("##,##0.00", q * unit));
        } else {
            s += Ajusta(texto(it, "TITULO"), L - 35) + Formato("%6s", texto(it, "QTDE"));
        }
        qtde += q;
        qtsep += sep;
        produtos += q * unit;
        bruto += q * lista;
        return s;
    });

    v->Lista() << linha(QLatin1Char('-'), L);
    // The quantity total ends at column L - 6, right under the quantities of the rows.
    if (separacao)
        v->Lista() << AlinhaEsquerda(QStringLiteral("Total do pedido:"), larg(L - 10), QLatin1Char(' ')) +
                        Formato("%4s", FormataNumero("###0", qtde)) + Formato("%6s", FormataNumero("###0", qtsep));
    else if (comPreco)
        v->Lista() << linhaTotais(L, bruto, qtde, produtos);
    else
        v->Lista() << AlinhaEsquerda(QStringLiteral("Total do pedido:"), larg(L - 6), QLatin1Char(' ')) +
                        Formato("%6s", FormataNumero("###0", qtde));
    v->Lista() << linha(QLatin1Char('-'), L) << QString();
    // The argument cliforn decides here, not the party type of the context; every value but "CL"
    // gets these notes.
    if (cliforn != QLatin1String("CL")) {
        if (comPreco)
            v->Lista() << QStringLiteral("ATENCAO: 1. O pedido devera ser enviado obedecendo os precos e descontos acima.")
                     << QStringLiteral("         2. Em caso de divergencia, entrar em contato com nosso comprador.")
                     << QStringLiteral("         3. Enviar sempre a ultima edicao do produto pedido.");
        else
            v->Lista() << QStringLiteral("ATENCAO: Enviar sempre a ultima edicao do produto pedido.");
    }
    v->Lista() << obs;
    v->ImprimePagMatricial(false);
    return true;
}

// Prints the rows of DM->AuxPed as one continuous ticket, without page breaks or page numbers. It
// returns true also when the printer could not be activated, so the result does not tell whether a
// ticket came out. The date and time printed are those of agora(); the ones passed in are not
// used.
bool ImprimePedidoCupom(const QString& operacao, const QString& /*nf*/, const QString& /*serie*/, double outros,
                        const QStringList& obs, int npedido, const QDate& /*data*/, const QString& /*hora*/,
                        const QString& /*cliforn*/)
{
    const auto v = abreVisualizador();
    if (!v)
        return true;
    const int L = v->Largura();
    nvx::db::DataSet& cf = DM->CF;
    nvx::db::DataSet& it = DM->AuxPed;
    QStringList& c = v->Cupom();
    const QDateTime momento = agora();

    c << QString() << linha(QLatin1Char('='), L) << nomeEmpresaCupom(L) << linha(QLatin1Char('='), L);
    c << AlinhaEsquerda(nomeNoCabecalho(operacao) + QStringLiteral(": ") + QString::number(npedido), larg(L - 15),
                        QLatin1Char(' ')) +
             dataCurta(momento.date()) + QStringLiteral("  ") + momento.time().toString(QStringLiteral("hh:mm"));

    // Customer 000001 is printed as plain CONSUMIDOR, without address or telephone. The code is
    // compared as text, so its leading zeros count.
    if (contexto().vTipoCF == QLatin1String("CL") && texto(cf, "CODIGO") == QLatin1String("000001")) {
        c << QStringLiteral("Cli: CONSUMIDOR");
    } else {
        c << prefixoParte() + texto(cf, "CODIGO") + QLatin1Char(' ') + Ajusta(texto(cf, "NOME"), L - 12);
        if (!texto(cf, "ENDERECO").isEmpty()) {
            const QString endereco = QStringLiteral("End: ") + enderecoParte(true).trimmed();
            if (endereco.size() <= L) {
                c << endereco;
            } else {
                // Split at the last space at or before column L.
                const int espaco = endereco.lastIndexOf(QLatin1Char(' '), L);
                // The search starts at index L, so a space right after L full characters still
                // counts and the first line keeps all of them.
                const int corte = espaco > 0 ? espaco : L;
                c << endereco.left(corte);
                // The rest gets one indented line; what passes L - 5 characters is cut off.
                c << QStringLiteral("     ") + endereco.mid(corte).trimmed().left(L - 5);
            }
        }
        c << QStringLiteral("     ") + texto(cf, "CEP") + QLatin1Char(' ') + texto(cf, "CIDADE") + QLatin1Char(' ') +
                 texto(cf, "ESTADO");
        c << QStringLiteral("Tel: ") + texto(cf, "CONTATO") + QLatin1Char(' ') + texto(cf, "TEL");
    }

    const bool curta = !formaLonga(operacao);
    c << linha(QLatin1Char('-'), L);
    c << (curta ? QStringLiteral("Cod/Descricao  ") + espacos(L - 44) + QStringLiteral("Qtde      PrUnit        Valor")
                : QStringLiteral("Cod/Descricao  ") + espacos(L - 47) + QStringLiteral("Qtde    PrUnit  Desc%      Valor"));
    c << linha(QLatin1Char('-'), L);

    const char* padraoDesconto = empresa("DESCNF") == QLatin1String("%") ? "###,##0%" : "###,##0";
    double qtde = 0, produtos = 0;
    for (it.first(); !it.eof(); it.next()) {
        c << QString(texto(it, "NBOOK") + QLatin1Char(' ') + RetiraAcentos(texto(it, "TITULO"))).left(L);
        // The quantity part ends at column L - 29, and both price forms take the remaining 29: 14
        // + 15, or 11 + 7 + 1 + 10.
        QString s = espacos(L - 44) + Formato("%13s", FormataNumero("##,##0", numero(it, "QTDE"))) + QStringLiteral(" x");
        if (curta)
            s += Formato("%14s", FormataNumero("###,###,##0.00", numero(it, "PRUNIT"))) +
                 Formato("%15s", FormataNumero("###,###,##0.00", numero(it, "VALOR")));
        else
            s += Formato("%11s", FormataNumero("####,##0.00", numero(it, "PRLISTA"))) +
                 Formato("%7s", FormataNumero(padraoDesconto, numero(it, "DESCONTO"))) + QLatin1Char(' ') +
                 Formato("%10s", FormataNumero("###,##0.00", numero(it, "VALOR")));
        c << s;
        qtde += numero(it, "QTDE");
        produtos += numero(it, "QTDE") * numero(it, "PRUNIT");
    }

    c << linha(QLatin1Char('-'), L);
    c << QStringLiteral("Qtde: ") + Formato("%4s", FormataNumero("#,##0", qtde)) + espacos(L - 35) +
             QStringLiteral("Total Produtos:") + Formato("%10s", FormataNumero("###,##0.00", produtos));
    if (outros > 0)
        c << QStringLiteral("Frete/Outros:") + Formato("%9s", FormataNumero("##,##0.00", outros)) + espacos(L - 38) +
                 QStringLiteral("Total:") + Formato("%10s", FormataNumero("###,##0.00", produtos + outros));
    c << linha(QLatin1Char('-'), L);
    for (const QString& o : obs)
        c << o.left(L);
    if (operacaoSaida())
        c << QString() << QStringLiteral("Recebido:____________ Exped:________________");
    c << Centraliza(QStringLiteral(" DOCUMENTO SEM VALOR FISCAL "), larg(L), QLatin1Char('*'));
    v->ImprimeCupom();
    return true;
}

// Prints a cash ticket from its arguments alone, apart from the company name and the clock. Like
// ImprimePedidoCupom, it returns true even when the printer could not be activated.
bool ImprimeComprovanteCaixa(const QString& titulo, const QString& caixa, const QString& operador,
                             const QStringList& obs, double valor)
{
    const auto v = abreVisualizador();
    if (!v)
        return true;
    const int L = v->Largura();
    QStringList& c = v->Cupom();
    const QDateTime momento = agora();
    c << QString() << linha(QLatin1Char('='), L) << nomeEmpresaCupom(L) << linha(QLatin1Char('='), L);
    // Date, two blanks and time take 15 columns, so the title gets L - 15.
    c << AlinhaEsquerda(titulo, larg(L - 15), QLatin1Char(' ')) + dataCurta(momento.date()) + QStringLiteral("  ") +
             momento.time().toString(QStringLiteral("hh:mm"));
    c << QStringLiteral("Caixa: ") + caixa + QStringLiteral(" - Operador: ") + operador;
    c << linha(QLatin1Char('-'), L);
    for (const QString& o : obs)
        c << o.left(L);
    c << linha(QLatin1Char('-'), L);
    c << AlinhaEsquerda(QStringLiteral("Valor: "), larg(L - 10), QLatin1Char(' ')) +
             AlinhaDireita(FormataNumero("###,##0.00", valor), 10, QLatin1Char(' '));
    c << linha(QLatin1Char('='), L);
    v->ImprimeCupom();
    return true;
}

// Prints DM->Recibos in two runs over the same cursor: first the rows with DC "C" as received
// values, then all the rest as settled titles. The "C" rows must therefore come first; one that
// follows another kind would land in the second table.
bool ImprimeRecibo(const QString& recibo, const QString& descricao)
{
    const auto v = abreVisualizador();
    if (!v)
        return false;
    nvx::db::DataSet& r = DM->Recibos;
    const QString& m = v->Margem();
    const QString traco = m + linha(QLatin1Char('-'), 70);
    v->DefinePagina(r.recordCount());
    ContPagina = 0;
    // After a break only the page header is repeated, not the column headings of the table in
    // progress.
    const auto quebra = [&] {
        v->ImprimePagMatricial(true);
        CabecalhoRecibo(*v, recibo);
    };
    CabecalhoRecibo(*v, recibo);

    v->Lista() << m + QStringLiteral("Recebemos deste cliente os seguintes valores:") << traco
             << m + QStringLiteral("Tp    NDocto              NFiscal       DtVencto                 Valor") << traco;
    r.first();
    // Must be read here, on the first row: the loops below run to the end of the dataset, and the
    // closing line needs this date.
    const QDate dtcad = r[QStringLiteral("DTCAD")].asDate();
    const auto vencimento = [&] { return dataCurta(r[QStringLiteral("DTVENCTO")].asDate()); };
    const auto recebido = [&] { return !r.eof() && texto(r, "DC") == QLatin1String("C"); };
    double total = 0;
    while (recebido()) {
        v->Lista() << m + Formato("%-6s", texto(r, "TIPO")) + Formato("%-21s", texto(r, "NDOCTO")) +
                        Formato("%-13s", texto(r, "NF")) + Formato("%-15s", vencimento()) +
                        Formato("%15s", FormataNumero("###,##0.00", numero(r, "VALOR")));
        total += numero(r, "VALOR");
        r.next();
        if (v->Lista().size() >= v->LimLinhas() && recebido())
            quebra();
    }
    // The total may start a little past the limit: with a limit of 60, 62 lines stay on the page
    // and 63 start a new one.
    if (v->Lista().size() >= v->LimLinhas() + 3)
        quebra();
    // Formatted once and used for both totals, received and settled; the rows of the second table
    // are not summed.
    const QString soma = Formato("%10s", FormataNumero("###,###0.00", total));
    v->Lista() << traco << m + AlinhaEsquerda(QStringLiteral("Total Recebido:"), 60, QLatin1Char(' ')) + soma << traco
             << QString() << QString();

    v->Lista() << m + QStringLiteral("para quitacao das notas fiscais/pedidos abaixo relacionados:") << traco
             << m + QStringLiteral("Tp NDocto       NFiscal DtVencto     Valor  VlBaixa Mul/Desc   Vl Pago") << traco;
    while (!r.eof()) {
        const double pago = numero(r, "VALORPG");
        const double juros = numero(r, "JUROS");
        // The columns add up to the 70 of the rules: 3 + 13 + 8 + 9 + 9 + 9 + 9 + 10. The last one
        // is a sum: 100 in VALORPG and 5 in JUROS show 105.
        v->Lista() << m + Formato("%-3s", texto(r, "TIPO")) + Formato("%-13s", texto(r, "NDOCTO")) +
                        Formato("%-8s", texto(r, "NF")) + Formato("%-9s", vencimento()) +
                        Formato("%9s", FormataNumero("##,##0.00", numero(r, "VALOR"))) +
                        Formato("%9s", FormataNumero("##,##0.00", pago)) +
                        Formato("%9s", FormataNumero("#,##0.00", juros)) +
                        Formato("%10s", FormataNumero("###,##0.00", pago + juros));
        r.next();
        if (v->Lista().size() >= v->LimLinhas() && !r.eof())
            quebra();
    }
    v->Lista() << traco << m + AlinhaEsquerda(QStringLiteral("Total Baixado: "), 60, QLatin1Char(' ')) + soma << traco
             << m + QStringLiteral("OBS: Os titulos serao quitados apos a compensacao dos cheques");
    if (!descricao.isEmpty())
        v->Lista() << QString() << QString() << m + QStringLiteral("Descricao: ") + descricao;
    v->Lista() << QString() << QString() << QString();
    // Dated by DTCAD of the first row, not by the day of printing.
    v->Lista() << m + empresa("CIDADE") + QStringLiteral(", ") + dataPorExtenso(dtcad);
    v->Lista() << QString() << QString() << QString();
    const QString razao = empresa("RAZSOCIAL");
    // The signature rule is as long as the trimmed company name under it.
    v->Lista() << m + linha(QLatin1Char('_'), razao.trimmed().size()) << m + razao << m + QStringLiteral("CNPJ: ") + empresa("CGC");
    v->ImprimePagMatricial(false);
    return true;
}

} // namespace Bib
