/*
 * Maintains the header of the order being worked on, a row in the in-memory AuxCtr, and carries
 * the amounts of the AuxPed items into its totals. IniciaAuxCtr starts a new header and
 * CarregaAuxCtr loads a stored one; the functions that change it afterwards need the buffer open
 * and throw when it is not. The totals are running sums, so items are added, adjusted or
 * subtracted as differences, and ZeraTotaisAuxCtr clears them before a full recount.
 * AchaNFReferenciada stands apart: it reads the database and leaves the header alone.
 */
#include "sales/pedido/utilpedidos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QLocale>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace nvx::sales {

namespace {

using core::DM;
using db::DataSet;
using db::Field;

// Without a server clock object, the date of the local machine is used.
QDate dataServidor()
{
    auto& relogio = core::principal().fDataHoraServidor;
    return relogio ? relogio->pegaData() : QDate::currentDate();
}

// Gives access to the header and throws when the data module is absent or the buffer is closed. It
// tests that the buffer is open, not that it holds a row.
DataSet& cabecalho()
{
    if (!DM || !DM->AuxCtr.active())
        throw db::DbError(db::DbError::Kind::NotEditing, QStringLiteral("O cabeçalho do pedido não está aberto."));
    return DM->AuxCtr;
}

// Puts the header row in edit, runs `altera` on it and posts it.
template <typename F>
void alteraCabecalho(F altera)
{
    DataSet& c = cabecalho();
    c.edit();
    altera(c);
    c.post();
}

double f(const DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asFloat();
}

// Adds to what the column already holds; the row must already be in edit.
void soma(DataSet& c, const char* campo, double valor)
{
    c[QString::fromLatin1(campo)] = f(c, campo) + valor;
}

int qtde(const DataSet& ds)
{
    return ds[QStringLiteral("QTDE")].asInteger();
}

// The party kind of a header from a kind letter or a party kind of the context.
QString tipoDoHeader(const QString& tipo)
{
    if (tipo == QLatin1String("CL"))
        return QStringLiteral("C");
    if (tipo == QLatin1String("FF"))
        return QStringLiteral("F");
    // The one pair that needs its own rule: cutting "FI" to its first letter would give "F", the
    // same as "FF". A single letter passes through unchanged.
    if (tipo == QLatin1String("FI"))
        return QStringLiteral("X");
    return tipo.left(1);
}

// Copies a stored column into the buffer; with `soNaoNulo`, only a value that is set.
// A column the stored table lacks counts as null.
void copia(DataSet& destino, db::Query& origem, const char* campo, bool soNaoNulo = true)
{
    const Field* o = origem.findField(QString::fromLatin1(campo));
    // A skipped null leaves the column as the buffer has it; with soNaoNulo false the null itself
    // is written.
    if (!o || (soNaoNulo && o->isNull()))
        return;
    destino[QString::fromLatin1(campo)] = o->value();
}

const QString kErroCarga = QStringLiteral("Erro ao incluir o cabeçalho do pedido");

// "12,5" as 12.5 with the program's decimal separator, whatever the process locale.
double numeroDoTexto(const QString& texto)
{
    QString t = texto.trimmed();
    const QChar decimal = formatSettings().decimalSeparator;
    // With a comma as decimal separator, text containing a point is refused rather than guessed
    // at: "12,5" gives 12.5, but "1.234,5" throws. The check comes before the replacement, which
    // itself puts in a point. Empty text fails in the conversion and throws as well.
    bool ok = !t.contains(QLatin1Char('.')) || decimal == QLatin1Char('.');
    t.replace(decimal, QLatin1Char('.'));
    const double v = ok ? QLocale::c().toDouble(t, &ok) : 0.0;
    if (!ok)
        throw db::DbError(db::DbError::Kind::Other, QStringLiteral("'%1' não é um número válido.").arg(texto));
    return v;
}

} // namespace

void IniciaAuxCtr()
{
    db::MemDataSet& c = DM->AuxCtr;
    // Recreating the buffer discards the previous order, so the row appended here is the only one.
    c.createDataSet();
    c.append();
    c[QStringLiteral("FRETECTA")] = QStringLiteral("1");
    c[QStringLiteral("QTCOMPL")] = 1;
    c[QStringLiteral("DTPED")] = dataServidor();
    c[QStringLiteral("USUARIO")] = core::principal().vUsuario;
    c[QStringLiteral("FILIAL")] = core::principal().vFilial;
    c.post();
}

// Names the operation and the party of the header. The code, the party and its kind are
// overwritten on each call; the other columns change only when their argument is filled, so an
// empty text or a zero keeps the earlier value and cannot erase it.
void DefineAuxCtr(const QString& op, const QString& cliforn, const QString& tipo, const QString& vendedor,
                  const QString& transp, const QString& instituicao, int aluno, int entrega)
{
    alteraCabecalho([&](DataSet& c) {
        c[QStringLiteral("OP")] = op;
        c[QStringLiteral("CLIFORN")] = cliforn;
        c[QStringLiteral("TIPO")] = tipoDoHeader(tipo);
        if (!vendedor.isEmpty())
            c[QStringLiteral("VENDEDOR")] = vendedor;
        if (!transp.isEmpty())
            c[QStringLiteral("TRANSP")] = transp;
        if (!instituicao.isEmpty())
            c[QStringLiteral("INSTITUICAO")] = instituicao;
        if (aluno > 0)
            c[QStringLiteral("ALUNO")] = aluno;
        if (entrega > 0)
            c[QStringLiteral("ENTREGA")] = entrega;
    });
}

// Replaces the header with a stored order, read from ctrped or ctr. On failure it shows an error
// and returns false, with the buffer open but without a row, so callers must check the result
// before using the header.
bool CarregaAuxCtr(TabelaPedido tabela, int nped, FinalidadeCarga finalidade)
{
    db::MemDataSet& c = DM->AuxCtr;
    c.createDataSet();
    db::Query s(&DM->connection());
    s.close();
    s.setSql(tabela == TabelaPedido::CTRPED ? QStringLiteral("select * from ctrped where nped = :nped")
                                            : QStringLiteral("select * from ctr where nped = :nped"));
    s.setParam(QStringLiteral("nped"), nped);
    try {
        s.open();
        if (s.isEmpty()) {
            s.close();
            // An order that does not exist takes the same path as a database error: the catch
            // below reports it and empties the buffer.
            throw db::DbError(db::DbError::Kind::Other, kErroCarga);
        }
        c.append();
        // These columns are copied even when null, unlike those of the next loop.
        for (const char* campo : {"NPED", "CLIFORN", "DTPED", "OP", "USUARIO", "HORA", "FILIAL"})
            copia(c, s, campo, false);
        for (const char* campo : {"NSITE", "TRANSP", "FPG", "PARC", "VENDEDOR", "ENTREGA", "ALUNO", "INSTITUICAO"})
            copia(c, s, campo);
        const Field* frete = s.findField(QStringLiteral("FRETECTA"));
        // A missing column or a null falls back to "1", the same default as in IniciaAuxCtr.
        c[QStringLiteral("FRETECTA")] = frete && !frete->isNull() ? frete->asString() : QStringLiteral("1");
        const double valor = s[QStringLiteral("VLPED")].asFloat();
        // For a reversal the value changes sign: a stored 150.00 is loaded as -150.00.
        c[QStringLiteral("VLPED")] = finalidade == FinalidadeCarga::EstornaNFe ? -valor : valor;
        if (tabela == TabelaPedido::CTR) {
            copia(c, s, "TIPO", false);
            for (const char* campo : {"DT_DOCTO", "ESPECIE", "QTCOMPL", "PESO", "PLIQ", "RASTREAMENTO", "NPEDCLI",
                                      "OBSNF", "COMISSAO", "CAIXA", "NF", "TPNF", "SERIE", "CPFCNPJ", "CGR"})
                copia(c, s, campo);
        } else {
            for (const char* campo : {"ENV", "DTAUTORIZA", "USAUTORIZA", "TRAVAPR", "VLOUTROS", "NDOCTO"})
                copia(c, s, campo);
            // The note of a ctrped order goes to both columns, so code that reads OBSNF finds it
            // as it would for a ctr order.
            if (!s[QStringLiteral("OBS")].isNull()) {
                c[QStringLiteral("OBSNF")] = s[QStringLiteral("OBS")].value();
                c[QStringLiteral("OBS")] = s[QStringLiteral("OBS")].value();
            }
            // In this branch the party kind comes from the current context instead of the stored
            // row, and a value other than "CL" or "FF" becomes "X".
            const QString& tipoCF = core::contexto().vTipoCF;
            c[QStringLiteral("TIPO")] = tipoCF == QLatin1String("CL")   ? QStringLiteral("C")
                                        : tipoCF == QLatin1String("FF") ? QStringLiteral("F")
                                                                        : QStringLiteral("X");
        }
        c.post();
    } catch (const std::exception&) {
        // Nothing half-copied stays behind: the buffer is left open and empty.
        if (c.editing())
            c.cancel();
        c.createDataSet();
        nvx::ui::error(kErroCarga);
        return false;
    }
    return true;
}

// Clears the columns that TotaisItensAuxCtr::Grava adds to. It has to run before all items are
// summed again, or their amounts would be counted twice. The names match those of
// kColunasCabecalho, so a total added there belongs here too.
void ZeraTotaisAuxCtr()
{
    alteraCabecalho([](DataSet& c) {
        for (const char* campo : {"VLFRETE", "VLSEG", "VLACESS", "BASEICMS", "VLICMS", "VLIPI", "BASEICMSST", "VLICMSST",
                                  "VPIS", "VCOFINS", "TOTALPROD", "TOTALDESC", "TOTALLIQ", "TOTALOUTROS", "TOTALNF",
                                  "TOTALLISTA"})
            c[QString::fromLatin1(campo)] = 0.0;
        c[QStringLiteral("QTDE")] = 0;
    });
}

// The header's total columns, each with what of an item it sums: an item column, or
// one of the computed amounts below.
namespace {

// The order is shared: each value indexes kColunasCabecalho, and from sFrete to sST it also
// indexes kColunasItem, which lets Soma copy those ten amounts in one loop. Inserting or moving a
// value means changing both tables.
enum Soma { sFrete, sSeg, sAcess, sBaseICMS, sICMS, sIPI, sPIS, sCOFINS, sBaseST, sST, sLista, sLiq, sOutros, sNF,
            sProd, sDesc, kSomas };
const char* const kColunasCabecalho[kSomas] = {"VLFRETE", "VLSEG",      "VLACESS",  "BASEICMS", "VLICMS",  "VLIPI",
                                               "VPIS",    "VCOFINS",    "BASEICMSST", "VLICMSST", "TOTALLISTA",
                                               "TOTALLIQ", "TOTALOUTROS", "TOTALNF", "TOTALPROD", "TOTALDESC"};
// From position 10 on, the entries no longer follow the enum and are read by number: 10 is the
// list price, 11 the item value, 12 the quantity and 13 the product type.
const char* const kColunasItem[] = {"VFRETE", "VSEG",  "VOUTRO", "BASEICMS", "VICMS", "VIPI", "VPIS",
                                    "VCOFINS", "BASEICMSST", "VST", "PRLISTA", "VALOR", "QTDE", "TPPROD"};

} // namespace

// The AuxPed fields the sums read, found once by name for a run of sums.
struct TotaisItensAuxCtr::Campos {
    // The pointers refer to fields owned by AuxPed, so a TotaisItensAuxCtr must not be used after
    // those fields are gone. They name columns, not rows: what they read is the row the cursor is
    // on.
    const Field* item[std::size(kColunasItem)];
    Campos()
    {
        for (size_t k = 0; k < std::size(kColunasItem); ++k)
            item[k] = &DM->AuxPed[QString::fromLatin1(kColunasItem[k])];
    }
    double f(int k) const { return item[k]->asFloat(); }
};

TotaisItensAuxCtr::TotaisItensAuxCtr() : campos_(std::make_unique<Campos>()) {}

// Defined here, where Campos is a complete type, because the owning pointer needs that to delete
// it.
TotaisItensAuxCtr::~TotaisItensAuxCtr() = default;

// Adds the current AuxPed row to sums held in memory. The caller moves the cursor between calls,
// and the header does not change until Grava.
void TotaisItensAuxCtr::Soma()
{
    const Campos& c = *campos_;
    // The company may carry products of type "L" at list price on the invoice, the
    // difference going to the invoice's discount.
    const bool peloPrecoDeLista = DM->Empr.active() && DM->Empr[QStringLiteral("VLNF")].asString() == QLatin1String("L")
                                  && c.item[13]->asString() == QLatin1String("L");
    const int q = c.item[12]->asInteger();
    const double valor = c.f(11);
    const double outros = c.f(0) + c.f(1) + c.f(2);
    for (int k = sFrete; k <= sST; ++k)
        valores_[k] += c.f(k);
    valores_[sLista] += q * c.f(10);
    valores_[sLiq] += valor;
    valores_[sOutros] += outros;
    // The invoice total is the item value plus IPI, ICMS ST and the extras: 90 + 5 + 3 + 2 of
    // freight gives 100. The ICMS is summed in its own column but not added here.
    valores_[sNF] += valor + c.f(5) + c.f(9) + outros;
    if (peloPrecoDeLista) {
        // Two units at a list price of 50 sold for 90 put 100 in the products and 10 in the
        // discount. A difference under one cent, or a value above list price, adds no discount.
        const double lista = std::fabs(q * c.f(10));
        valores_[sProd] += lista;
        if (lista - valor >= 0.01)
            valores_[sDesc] += lista - valor;
    } else {
        valores_[sProd] += valor;
    }
    qtde_ += q;
    algum_ = true;
}

void TotaisItensAuxCtr::Grava()
{
    // With nothing summed, the header is not even opened for editing.
    if (!algum_)
        return;
    alteraCabecalho([&](DataSet& c) {
        for (int k = 0; k < kSomas; ++k)
            if (k != sDesc || valores_[k] != 0)
                soma(c, kColunasCabecalho[k], valores_[k]);
        c[QStringLiteral("QTDE")] = qtde(c) + qtde_;
    });
    // Clearing the sums lets the same object serve another run without adding these items twice.
    std::fill(std::begin(valores_), std::end(valores_), 0.0);
    qtde_ = 0;
    algum_ = false;
}

// Adds just the current item. For a whole list, one TotaisItensAuxCtr with a Soma per row and a
// single Grava finds the fields once and posts the header once.
void SomaItemAuxCtr()
{
    TotaisItensAuxCtr totais;
    totais.Soma();
    totais.Grava();
}

// Call it after the item has changed: AuxPed holds the new figures and the arguments the old ones.
// listaAnterior is the old quantity times the list price, not the unit price. Going from 2 to 3
// units at a list price of 10, with 20 passed, raises TOTALLISTA by 10 and QTDE by 1.
void AjustaItemAuxCtr(int qtdeAnterior, double valorAnterior, double listaAnterior)
{
    DataSet& i = DM->AuxPed;
    alteraCabecalho([&](DataSet& c) {
        soma(c, "TOTALLISTA", qtde(i) * f(i, "PRLISTA") - listaAnterior);
        soma(c, "TOTALLIQ", f(i, "VALOR") - valorAnterior);
        soma(c, "TOTALNF", f(i, "VALOR") - valorAnterior);
        c[QStringLiteral("QTDE")] = qtde(c) + qtde(i) - qtdeAnterior;
    });
}

// Has to run while AuxPed is still on the item being removed, since the amounts to take off are
// read from that row.
void SubtraiItemAuxCtr()
{
    DataSet& i = DM->AuxPed;
    alteraCabecalho([&](DataSet& c) {
        soma(c, "TOTALLISTA", -(qtde(i) * f(i, "PRLISTA")));
        soma(c, "TOTALLIQ", -f(i, "VALOR"));
        soma(c, "TOTALNF", -f(i, "VALOR"));
        c[QStringLiteral("QTDE")] = qtde(c) - qtde(i);
    });
}

void DefineNFAuxCtr(const QString& nf, const QString& tpnf, const QString& serie, const QString& cpfcnpj)
{
    alteraCabecalho([&](DataSet& c) {
        // A blank number is stored as null, not as zero. Other text must be a valid number or
        // numeroDoTexto throws, and a fraction is cut off by the conversion to int.
        if (nf.trimmed().isEmpty())
            c[QStringLiteral("NF")].clear();
        else
            c[QStringLiteral("NF")] = int(numeroDoTexto(nf));
        c[QStringLiteral("TPNF")] = tpnf;
        c[QStringLiteral("SERIE")] = serie;
        c[QStringLiteral("CPFCNPJ")] = cpfcnpj;
    });
}

void DefineComplementoNF(const QString& transp, const QString& especie, const QString& peso, const QString& pliq,
                         const QString& rastreamento, const QString& npedcli, int freteConta, int volumes,
                         const QString& obsnf)
{
    alteraCabecalho([&](DataSet& c) {
        const std::pair<const char*, const QString*> textos[] = {{"TRANSP", &transp}, {"ESPECIE", &especie},
                                                                 {"PESO", &peso},     {"PLIQ", &pliq},
                                                                 {"RASTREAMENTO", &rastreamento},
                                                                 {"NPEDCLI", &npedcli}};
        for (const auto& [campo, valor] : textos) {
            // An empty argument keeps the value already in the header, such as one loaded by
            // CarregaAuxCtr.
            if (!valor->isEmpty())
                c[QString::fromLatin1(campo)] = *valor;
        }
        // freteConta counts from zero and the stored code from one, so 0 becomes "1", the default
        // of a new header.
        c[QStringLiteral("FRETECTA")] = QString::number(freteConta + 1);
        if (volumes > 0)
            c[QStringLiteral("QTCOMPL")] = volumes;
        if (!obsnf.trimmed().isEmpty())
            c[QStringLiteral("OBSNF")] = obsnf;
    });
}

void GravaCampoAuxCtr(const QString& campo, const QString& valor, const QString& tipo)
{
    DataSet& c = cabecalho();
    // The column is looked up before the row goes into edit, so an unknown name throws with the
    // header untouched.
    Field* coluna = c.findField(campo);
    if (!coluna)
        throw db::DbError(db::DbError::Kind::FieldNotFound,
                          QStringLiteral("O cabeçalho do pedido não tem o campo %1.").arg(campo));
    c.edit();
    if (tipo == QLatin1String("T")) {
        *coluna = valor;
    } else if (tipo == QLatin1String("I")) {
        // Only whole numbers pass: "12,5" or an empty text throws instead of being rounded or read
        // as zero.
        bool ok = false;
        const int n = valor.trimmed().toInt(&ok);
        if (!ok)
            throw db::DbError(db::DbError::Kind::Other, QStringLiteral("'%1' não é um número inteiro válido.").arg(valor));
        *coluna = n;
    } else if (tipo == QLatin1String("F")) {
        *coluna = numeroDoTexto(valor);
    }
    c.post();
}

// Sets the freight and the extra charges for the whole order. With insurance of 5, a freight of 20
// and charges of 3, TOTALOUTROS becomes 28 while TOTALNF rises by 23. TOTALNF is increased rather
// than recalculated, so it must not already contain these amounts.
void DefineFreteAuxCtr(double frete, double acessorias)
{
    alteraCabecalho([&](DataSet& c) {
        c[QStringLiteral("VLFRETE")] = frete;
        c[QStringLiteral("VLACESS")] = acessorias;
        c[QStringLiteral("TOTALOUTROS")] = frete + f(c, "VLSEG") + acessorias;
        soma(c, "TOTALNF", frete + acessorias);
    });
}

// Finds the fiscal document behind a movement record in two steps: from the record to its order
// header, then from the header to the one matching nfiscal row. The result maps column names to
// values, with the party's cgc and nome added.
std::optional<QVariantMap> AchaNFReferenciada(const QString& op, int nreg)
{
    // Operations "3" and "4" look in the customer movements, and other codes in the supplier ones;
    // the same choice sets the party kind in the second query.
    const bool cliente = op == QLatin1String("3") || op == QLatin1String("4");
    db::Query cab(&DM->connection());
    cab.setSql(cliente ? QStringLiteral("select ctr.* from ctr inner join movcli m on m.nped = ctr.nped where m.nreg = :nreg")
                       : QStringLiteral("select ctr.* from ctr inner join movfor m on m.nped = ctr.nped where m.nreg = :nreg"));
    cab.setParam(QStringLiteral("nreg"), nreg);
    cab.open();
    // An unknown record gives no row, and a header without an invoice number has no document to
    // look for.
    if (cab.recordCount() != 1 || cab[QStringLiteral("NF")].isNull())
        return std::nullopt;

    // The document is the one of that order (its NFISCAL row is keyed on the order number), with
    // the party the document itself names: a consumer sale returned once has been moved to the
    // registered customer, while its issued document still names the consumer.
    db::Query nf(&DM->connection());
    nf.setSql(QStringLiteral("select nfiscal.*, cliforn.cgc, cliforn.nome from nfiscal"
                             " inner join cliforn on (cliforn.codigo = nfiscal.cliforn and cliforn.tipo = :tipo)"
                             " where nfiscal.nped = :nped and nfiscal.nf = :nf and nfiscal.serie = :serie"
                             " and nfiscal.es = :es and nfiscal.tpnf = :tpnf and nfiscal.filial = :filial"));
    nf.setParam(QStringLiteral("tipo"), cliente ? QStringLiteral("C") : QStringLiteral("F"));
    // The lower-cased names must equal the markers in the query, such as :nped and :tpnf.
    for (const char* campo : {"NPED", "NF", "SERIE", "ES", "TPNF"})
        nf.setParam(QString::fromLatin1(campo).toLower(), cab[QString::fromLatin1(campo)].value());
    // The branch is the one in use now, not the one recorded in the header.
    nf.setParam(QStringLiteral("filial"), core::principal().vFilial);
    nf.open();
    // No match and several matches are treated alike: the caller gets a document only when it is
    // unambiguous.
    if (nf.recordCount() != 1)
        return std::nullopt;
    QVariantMap linha;
    // Upper-case keys let callers look up "NF" or "CGC" whatever case the database returns. If two
    // columns shared a name, the later one would stay in the map.
    for (int k = 0; k < nf.fieldCount(); ++k)
        linha.insert(nf.field(k).name().toUpper(), nf.field(k).value());
    return linha;
}

} // namespace nvx::sales
