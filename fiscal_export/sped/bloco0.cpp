/*
 * Writes block 0 of the SPED file: the company, its accountant, the parties, the units and the
 * products that the other records refer to. Bloco_0 runs the steps in order: the parties go
 * straight to the file, while preencheListas first gathers products and units in `e.consultas`,
 * from which leProdutos, `unidades` and `produtos` then work. `x.participantes` holds the party
 * codes already written, shared by the bulk and the single-party entry points. `e.vProdGenerico`
 * records that some product has no LIVROS row and must be covered by the generic one.
 */
#include "fiscal_export/sped/bloco0.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sped/itensporchave.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <vector>

namespace nvx::fiscal_export::sped {

namespace {

// A missing or null column gives an empty text, so callers can pass optional columns without
// testing them.
QString txt(const QVariantMap& m, const char* coluna)
{
    return m.value(QString::fromLatin1(coluna)).toString().trimmed();
}

// A number column as text, empty for null.
QString inteiroTxt(const QVariantMap& m, const char* coluna)
{
    const QVariant v = m.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

QString limpo(const QVariantMap& m, const char* coluna)
{
    return VALIDAR_DADOS(txt(m, coluna)).trimmed();
}

// The columns are later fetched by name through `txt`, `limpo` and `inteiroTxt`; one dropped from
// this list would silently turn into an empty field.
const QString kEmpresa = QStringLiteral(
    "SELECT RAZSOCIAL, CGC, ESTADO, INSCR, CODMUN, IM, SUFRAMA, NOME, CEP, ENDERECO, NUM, COMPLEMENTO, BAIRRO, TELRES, "
    "FAX, EMAIL FROM EMPRESA WHERE FILIAL = ?");
// CODIGO is "CTD" followed by the branch, so branch 001 looks for CTD001.
const QString kContador = QStringLiteral("SELECT NOME, CPF, CRC, CGC, CEP, ENDERECO, NUM, COMPLEMENTO, BAIRRO, TELCOM, FAX, "
                                         "EMAIL, CODMUN FROM CONTADOR WHERE CODIGO = ?");

// Decides how parties are coded in the file: by CNPJ/CPF digits in this installation, by type plus
// code elsewhere. CodigoParticipante and incluiSeNovo both depend on it.
bool instalacao3088()
{
    return Bib::CodigoBase().trimmed() == QLatin1String("3088");
}

// A party abroad by its country: none of Brazil's codes.
bool noExterior(const QVariantMap& cli)
{
    // A null country and 0 count as Brazil too, so a party registered without a country keeps its
    // CNPJ or CPF.
    const QString pais = inteiroTxt(cli, "PAIS");
    return !pais.isEmpty() && pais != QLatin1String("0") && pais != QLatin1String("1058");
}

// Writes the 0150 without checking for repeats; incluiSeNovo does that first. A party abroad gets
// neither CNPJ, CPF nor state registration, and 9999999 as its municipality.
void Inclui_Participante(ExecucaoSPED& x, const QVariantMap& cli, const QString& vCodigo)
{
    const bool exterior = noExterior(cli);
    const qlonglong bacen = cli.value(QStringLiteral("CODBACEN")).toLongLong();
    QString cnpj, cpf, ie;
    const QString cgc = limpo(cli, "CGC");
    if (!exterior) {
        // Exactly 14 digits make a CNPJ; anything else, an empty document included, goes into the
        // CPF field filled with blanks to 11.
        if (SoDigitos(cgc).size() == 14) {
            cnpj = cgc.leftJustified(14, QLatin1Char(' '));
            const QString inscr = txt(cli, "INSCR");
            // A registration such as "Isento" is cut to its first five letters and upper-cased to
            // "ISENT", so the variants of the word all leave the field empty.
            if (!inscr.isEmpty() && !inscr.left(5).toUpper().startsWith(QLatin1String("ISENT")))
                ie = VALIDAR_DADOS(inscr).trimmed();
        } else {
            cpf = cgc.leftJustified(11, QLatin1Char(' '));
        }
    }
    // The country code is padded to five digits, 1058 becoming 01058, which is also what a party
    // without a BACEN code gets.
    x.s.linha({QStringLiteral("0150"), vCodigo, txt(cli, "RAZSOCIAL"),
               bacen > 0 ? QString::number(bacen).rightJustified(5, QLatin1Char('0')) : QStringLiteral("01058"), cnpj, cpf,
               ie, exterior ? QStringLiteral("9999999") : inteiroTxt(cli, "CODMUN"), txt(cli, "SUFRAMA"),
               txt(cli, "ENDERECO"), txt(cli, "NUM"), txt(cli, "COMPLEMENTO").left(60), txt(cli, "BAIRRO")});
}

// The country's BACEN code is fetched along with the party as CODBACEN, the name under which
// Inclui_Participante reads it; Cad_Participantes must select the same columns.
std::vector<QVariantMap> leParticipante(ExecucaoSPED& x, const QString& letra, const QString& codigo)
{
    return LinhasBanco(x.c,
                       QStringLiteral("SELECT C.*, (SELECT BACEN FROM PAISES WHERE PAISES.CODIGO = C.PAIS) AS CODBACEN "
                                      "FROM CLIFORN C WHERE C.CODIGO = ? AND C.TIPO = ?"),
                       {codigo, letra});
}

// The unit of a product as the layout names it.
QString unidadeInventario(const QString& un)
{
    return UnidadeSPED(un);
}

QString duasCasas(const QVariant& v)
{
    return NumeroSPED(v.toDouble());
}

void registro0000(ExecucaoSPED& x, const QVariantMap& emp)
{
    EstadoExportacao& e = x.e;
    // These values are kept in the export state as well as written, and the record below reads
    // them back from there, so they have to be set first.
    e.vCNPJEmpr = limpo(emp, "CGC").leftJustified(14, QLatin1Char(' '));
    e.vIEEmpr = limpo(emp, "INSCR");
    e.vUFEmpr = txt(emp, "ESTADO").leftJustified(2, QLatin1Char(' '));
    e.vIMEmpr = limpo(emp, "IM");
    x.s.linha({QStringLiteral("0000"), x.codVer, QStringLiteral("0"), DataSPED(e.inicio), DataSPED(e.fim),
               txt(emp, "RAZSOCIAL"), e.vCNPJEmpr, QString(), e.vUFEmpr, e.vIEEmpr, inteiroTxt(emp, "CODMUN"), e.vIMEmpr,
               txt(emp, "SUFRAMA"), e.Perfil.trimmed().isEmpty() ? QStringLiteral("A") : e.Perfil.trimmed(),
               QStringLiteral("1")});
    // Record 0000 comes before the block is opened, and 0005 is the first written after it. A
    // blank profile has gone out as "A".
    x.s.abreBloco(QLatin1Char('0'), true);
    x.s.linha({QStringLiteral("0005"), txt(emp, "NOME"), limpo(emp, "CEP"), txt(emp, "ENDERECO"), txt(emp, "NUM"),
               txt(emp, "COMPLEMENTO"), txt(emp, "BAIRRO"), limpo(emp, "TELRES"), limpo(emp, "FAX"), txt(emp, "EMAIL")});
}

void registro0100(ExecucaoSPED& x, const QVariantMap& ctd)
{
    x.s.linha({QStringLiteral("0100"), txt(ctd, "NOME"), limpo(ctd, "CPF").leftJustified(11, QLatin1Char(' ')),
               txt(ctd, "CRC"), limpo(ctd, "CGC").leftJustified(14, QLatin1Char(' ')), limpo(ctd, "CEP"),
               txt(ctd, "ENDERECO"), txt(ctd, "NUM"), txt(ctd, "COMPLEMENTO"), txt(ctd, "BAIRRO"), limpo(ctd, "TELCOM"),
               limpo(ctd, "FAX"), txt(ctd, "EMAIL"), inteiroTxt(ctd, "CODMUN")});
}

// Collects the parties of the period's documents and, with block K, those holding stock on exam or
// consignment, then hands the pairs to Cad_Participantes.
void participantes(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registro 150"));
    const EstadoExportacao& e = x.e;
    QVariantList valores{e.inicio, e.fim};
    // The placeholders are filled by position: the two dates first, then whatever each branch
    // filter adds to `valores`. A clause added to the text has to add its values at the same
    // point.
    QString sql = QStringLiteral("SELECT DISTINCT TIPOCF, CLIFORN FROM NFISCAL WHERE DTCAD BETWEEN ? AND ? "
                                 "AND TPNF IN ('NE', 'NF') AND SERIE <> 'D' AND ES <> 'C'")
                  + x.filtroFilial(QStringLiteral("FILIAL"), valores);
    if (e.ChkBlocoK) {
        // The stock rows of any branch, selected once rather than looked up per row.
        sql += QStringLiteral(" UNION SELECT 'CL', CLIFORN FROM MOVEST_CSG M WHERE OP = '1' AND QTDE > 0 AND M.NBOOK IN "
                              "(SELECT V.NBOOK FROM MOVEST V WHERE V.EXAME > 0)")
               + x.filtroFilial(QStringLiteral("M.FILIAL"), valores)
               + QStringLiteral(" UNION SELECT 'FF', CLIFORN FROM MOVEST_CSG M WHERE OP = '2' AND QTDE > 0 AND M.NBOOK IN "
                                "(SELECT V.NBOOK FROM MOVEST V WHERE V.CONSIG > 0)")
               + x.filtroFilial(QStringLiteral("M.FILIAL"), valores);
    }
    // UNION drops a party that comes up in both documents and stock, and the outer SELECT sorts
    // the whole by type and code, which becomes the order of the 0150 records.
    Cad_Participantes(x,
                      LinhasBanco(x.c, QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") P ORDER BY 1, 2"), valores));
}

// Where a unit is first met among the documents' items: the document's place in the
// documents' order and the item's among its own.
struct PrimeiraUnidade {
    size_t documento = 0, item = 0;
    // The product under which the unit is finally entered in the list.
    QString nbook;
};

// The products and units of the documents' items, as a selection per document in the
// documents' order would meet them, read a stretch of documents at a time.
void listasDosDocumentos(ExecucaoSPED& x, const std::vector<QVariantMap>& docs)
{
    constexpr size_t porLeitura = 1000;
    EstadoExportacao& e = x.e;
    std::vector<size_t> porNumero;
    std::vector<qlonglong> nf(docs.size());
    for (size_t k = 0; k < docs.size(); ++k) {
        nf[k] = docs[k].value(QStringLiteral("NF")).toLongLong();
        // With SEFAZ the company's own notes are left out unless they are of series D; in the
        // other layouts each document stays.
        if (!(docs[k].value(QStringLiteral("NOSSANF")).toBool() && txt(docs[k], "SERIE") != QLatin1String("D") && x.sefaz()))
            porNumero.push_back(k);
    }
    // Sorting by number makes each stretch cover a narrow run of numbers. It loses the documents'
    // order, which is why the positions in `docs` are carried along and compared further down.
    std::stable_sort(porNumero.begin(), porNumero.end(), [&nf](size_t a, size_t b) { return nf[a] < nf[b]; });
    QVariantList valores{e.inicio, e.fim};
    const QString notas = QStringLiteral(" NF.DTCAD BETWEEN ? AND ? AND NF.ES <> 'C' AND NF.TPNF <> 'CF'")
                          + x.filtroFilial(QStringLiteral("NF.FILIAL"), valores);
    QHash<QString, PrimeiraUnidade> unidades;
    int n = 0;
    // With 2500 documents the stretches are 0 to 999, 1000 to 1999 and 2000 to 2499.
    for (size_t ini = 0; ini < porNumero.size(); ini += porLeitura) {
        const size_t fim = std::min(porNumero.size(), ini + porLeitura);
        QVariantList numeros;
        QHash<QString, std::shared_ptr<ItensPorChave>> porTabela;
        for (size_t k = ini; k < fim; ++k) {
            // The null entries merely collect the distinct item tables of the stretch; each is
            // then read once for all its numbers instead of once per document.
            porTabela.insert(TabelaDoTipo(txt(docs[porNumero[k]], "TIPOCF")), nullptr);
            numeros << docs[porNumero[k]].value(QStringLiteral("NF"));
        }
        for (auto it = porTabela.begin(); it != porTabela.end(); ++it)
            it.value() = std::make_shared<ItensPorChave>(ItensPorChave::DoTrecho(
                x, it.key(), QStringLiteral("MOV.NBOOK, MOV.UN"), numeros, notas, valores, QStringLiteral("MOV.NREG")));
        for (size_t k = ini; k < fim; ++k) {
            const size_t doc = porNumero[k];
            const QVariantMap& d = docs[doc];
            x.avanca(++n, int(porNumero.size()));
            // The stretch was selected by number, which different parties may share, so the items
            // are picked by the document's full key.
            const std::vector<LinhaItem>& itens = porTabela.value(TabelaDoTipo(txt(d, "TIPOCF")))
                                                      ->de(ChaveDoDocumento(d.value(QStringLiteral("NF")), txt(d, "SERIE"),
                                                                            txt(d, "TPNF"), txt(d, "CLIFORN"), txt(d, "ES")));
            if (itens.empty())
                continue;
            // The column positions are taken from the first item and hold for the rest, so an
            // empty list has to be skipped before this.
            const ColunasItem c(itens.front());
            for (size_t j = 0; j < itens.size(); ++j) {
                const QString nbook = itens[j].texto(c.nbook);
                // The product is listed at once without a unit; units wait until their first place
                // is known. An item with an empty unit therefore still brings in its product.
                e.consultas.IncluiTblTemp(nbook, QString());
                const QString un = itens[j].texto(c.un);
                if (un.isEmpty())
                    continue;
                auto u = unidades.find(un);
                if (u == unidades.end())
                    unidades.insert(un, {doc, j, nbook});
                else if (std::pair(doc, j) < std::pair(u->documento, u->item))
                    *u = {doc, j, nbook};
            }
        }
    }
    std::vector<std::pair<PrimeiraUnidade, QString>> emOrdem;
    for (auto it = unidades.cbegin(); it != unidades.cend(); ++it)
        emOrdem.emplace_back(it.value(), it.key());
    // The hash has no order of its own, so the units are sorted by first place before they enter
    // the list, making the result the same on each run.
    std::sort(emOrdem.begin(), emOrdem.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.documento, a.first.item) < std::pair(b.first.documento, b.first.item);
    });
    for (const auto& [primeira, un] : emOrdem)
        e.consultas.IncluiTblTemp(primeira.nbook, un);
}

// Fills the product and unit list in a fixed sequence: current stock, annual stock, document
// items, then coupons. Nothing is written to the file here except through the progress label;
// leProdutos and `unidades` use the list afterwards.
void preencheListas(ExecucaoSPED& x)
{
    EstadoExportacao& e = x.e;
    x.rotulo(QStringLiteral("Criando registro 0200"));
    // Stock rows of the inventory and block K.
    if (e.ChkInventario || e.ChkBlocoK) {
        QVariantList valores;
        QString sql = QStringLiteral("SELECT INV.NBOOK, INV.SDANT, INV.CONSIG, INV.EXAME, TP.UN FROM (MOVEST INV INNER JOIN "
                                     "LIVROS LV ON INV.NBOOK = LV.NBOOK) INNER JOIN TIPO_PRODUTO TP ON LV.TPPROD = TP.CODIGO "
                                     "WHERE ")
                      + (e.ChkBlocoK ? QStringLiteral("(INV.SDANT > 0 OR INV.CONSIG > 0 OR INV.EXAME > 0)")
                                     : QStringLiteral("INV.SDANT > 0"))
                      + x.filtroFilial(QStringLiteral("INV.FILIAL"), valores) + QStringLiteral(" ORDER BY INV.NBOOK");
        // The products with examination ("1") or consignment ("2") rows, as Tem_K answers.
        QVariantList vk;
        // Holds operation and product joined by a line break, so the rows below are tested in
        // memory rather than with a query each.
        QSet<QString> comK;
        for (const QVariantMap& k : LinhasBanco(x.c,
                                                QStringLiteral("SELECT DISTINCT OP, NBOOK FROM MOVEST_CSG WHERE QTDE > 0 AND "
                                                               "OP IN ('1', '2')")
                                                    + x.filtroFilial(QStringLiteral("FILIAL"), vk),
                                                vk))
            comK.insert(ChaveTexto(k.value(QStringLiteral("OP")).toString()) + QLatin1Char('\n')
                        + ChaveTexto(k.value(QStringLiteral("NBOOK")).toString()));
        auto temK = [&](const char* op, const QString& nbook) {
            return !nbook.isNull() && comK.contains(QLatin1String(op) + QLatin1Char('\n') + ChaveTexto(nbook));
        };
        for (const QVariantMap& r : LinhasBanco(x.c, sql, valores)) {
            const QString nbook = txt(r, "NBOOK");
            // The query lets through quantities above 0, but own stock counts from 1. A row with
            // SDANT 0.5 enters only if it also has an exam or consignment quantity backed by a
            // MOVEST_CSG row.
            const bool entra = r.value(QStringLiteral("SDANT")).toDouble() >= 1
                               || (r.value(QStringLiteral("EXAME")).toDouble() > 0 && temK("1", nbook))
                               || (r.value(QStringLiteral("CONSIG")).toDouble() > 0 && temK("2", nbook));
            if (entra)
                e.consultas.IncluiTblTemp(nbook, txt(r, "UN"));
        }
    }
    // The annual stock joins in when the period ends in February, even if the inventory was not
    // asked for; here a quantity above 0 is enough.
    if (e.fim.month() == 2 || e.ChkInventario) {
        QVariantList valores;
        const QString sql = QStringLiteral("SELECT INV.NBOOK, TP.UN FROM (EST_ANUAL INV INNER JOIN LIVROS LV ON INV.NBOOK = "
                                           "LV.NBOOK) INNER JOIN TIPO_PRODUTO TP ON LV.TPPROD = TP.CODIGO WHERE INV.SDANT > 0")
                            + x.filtroFilial(QStringLiteral("INV.FILIAL"), valores) + QStringLiteral(" ORDER BY INV.NBOOK");
        for (const QVariantMap& r : LinhasBanco(x.c, sql, valores))
            e.consultas.IncluiTblTemp(txt(r, "NBOOK"), txt(r, "UN"));
    }
    // The documents whose items the file details: with SEFAZ only those issued by
    // others and the series-D notes; the other layouts also the company's own.
    QVariantList valores{e.inicio, e.fim};
    QString sql = QStringLiteral("SELECT NF, SERIE, TPNF, CLIFORN, ES, TIPOCF, NOSSANF FROM NFISCAL WHERE DTCAD BETWEEN ? "
                                 "AND ? AND ES <> 'C' AND TPNF <> 'CF'")
                  + x.filtroFilial(QStringLiteral("FILIAL"), valores);
    if (x.sefaz())
        sql += QStringLiteral(" AND (NOSSANF = ? OR SERIE = 'D')");
    // The value goes in last because its placeholder stands after those of the dates and the
    // branch filter.
    if (x.sefaz())
        valores << false;
    // This ordering defines the documents' order by which listasDosDocumentos decides where a unit
    // is first met.
    listasDosDocumentos(x, LinhasBanco(x.c, sql + QStringLiteral(" ORDER BY DTEMISSAO, NPED"), valores));
    // Cleared before the coupons are handled and before leProdutos, which raises it for a missing
    // product; a value left from an earlier run would add the generic product for no reason.
    e.vProdGenerico = false;
    if (e.vTemNVCASH)
        sintegra::Cupons_NVCASH(x.c, e, [&x](const QStringList& codigos) { return x.produtosDosCupons(codigos); });
}

// The units met, as the products name them, with "UN" when a product without a
// registered type or the generic product takes it.
void unidades(ExecucaoSPED& x, bool comUN)
{
    QStringList escritas;
    auto escreve = [&](const QString& codigo, const QString& nome) {
        if (codigo.isEmpty() || escritas.contains(codigo))
            return;
        escritas << codigo;
        x.s.linha({QStringLiteral("0190"), codigo, nome});
    };
    for (const UnidadeExportada& u : x.e.consultas.Unidades())
        escreve(unidadeInventario(u.CODIGO), u.NOME);
    // Comes after the listed units, so if one of them already gave "UN" this adds nothing.
    if (comUN)
        escreve(QStringLiteral("UN"), ConsultasFiscais::AchaUnid(QStringLiteral("UN")));
    // The units are dropped once written, so this runs after the last use of Unidades().
    x.e.consultas.limpaUnidades();
}

// The fields CONTMATIC G5 reads after the record's own.
QStringList camposContmatic(const QVariantMap& tp)
{
    const bool tem = !tp.isEmpty();
    auto d2 = [&](const char* c) { return tem ? duasCasas(tp.value(QString::fromLatin1(c))) : QString(); };
    auto t = [&](const char* c) { return tem ? txt(tp, c) : QString(); };
    return {QString(), QString(), QString(), t("CSOSN"), t("CSTIMP"), d2("REDICMS"), QStringLiteral("0,00"), t("CSTIPIE"),
            t("CSTIPIS"), d2("IPI"), t("CSTPISE"), t("CSTPIS"), QString(), d2("PIS"), t("CSTCOFINSE"), t("CSTCOFINS"),
            QString(), d2("COFINS"), QStringLiteral("0,00"), QString(), QString(), tem ? SoDigitos(t("CEST")) : QString()};
}

struct ProdutoBloco0 {
    QVariantMap livro;
    // Left empty when the product's type is not found; that emptiness is what selects the default
    // values in `produtos` and the extra "UN" unit.
    QVariantMap tipo;
};

// The products of the list in code order with their type rows; those without a
// LIVROS row give way to the generic product.
std::vector<ProdutoBloco0> leProdutos(ExecucaoSPED& x)
{
    EstadoExportacao& e = x.e;
    QList<ProdutoExportado> lista = e.consultas.tblTEMP();
    // The order set here is the order of the 0200 records, because LeProdutos answers in the order
    // of the codes it is given.
    std::sort(lista.begin(), lista.end(), [](const ProdutoExportado& a, const ProdutoExportado& b) { return a.NBOOK < b.NBOOK; });
    QStringList codigos;
    for (const ProdutoExportado& p : lista)
        codigos << p.NBOOK;
    std::vector<ProdutoBloco0> produtos;
    for (ProdutoLido& p : LeProdutos(x, codigos)) {
        if (!p.temLivro) {
            // The product gets no record of its own; however many are missing, they share one
            // generic 0200 at the end.
            e.vProdGenerico = true;
            continue;
        }
        produtos.push_back({std::move(p.livro), std::move(p.tipo)});
    }
    return produtos;
}

// Writes one 0200 per product read and then, if needed, the generic one. Both branches must build
// the same number of fields, so a field added to one has to be added to the other.
void produtos(ExecucaoSPED& x, const std::vector<ProdutoBloco0>& lidos)
{
    EstadoExportacao& e = x.e;
    // Every 0200 follows the period: the CEST field from 2017 on.
    const bool comCest = e.fim > QDate(2017, 1, 1);
    for (const ProdutoBloco0& p : lidos) {
        const QVariantMap& lv = p.livro;
        const QVariantMap& tp = p.tipo;
        const bool temTipo = !tp.isEmpty();
        const bool livroL = txt(tp, "TPPROD") == QLatin1String("L");
        // Without a type row the product takes the same defaults as the generic one: "UN",
        // 49011000, "49" and "0,00". A type "L" keeps its own unit, NCM and ICMS but also gets
        // "49" and, below, an empty CEST.
        QStringList campos{QStringLiteral("0200"),
                           txt(lv, "NBOOK").toUpper(),
                           txt(lv, "TITLE"),
                           txt(lv, "ISBN1"),
                           QString(),
                           temTipo ? unidadeInventario(txt(tp, "UN")) : QStringLiteral("UN"),
                           QStringLiteral("00"),
                           temTipo ? txt(tp, "NCM") : QStringLiteral("49011000"),
                           QString(),
                           temTipo && !livroL ? QStringLiteral("48") : QStringLiteral("49"),
                           QString(),
                           temTipo ? duasCasas(tp.value(QStringLiteral("ICMS"))) : QStringLiteral("0,00")};
        if (comCest)
            campos << (temTipo && !livroL ? SoDigitos(txt(tp, "CEST")) : QString());
        // These follow the CEST field, so their position in the record shifts by one with the
        // period.
        if (x.contmatic())
            campos << camposContmatic(tp);
        x.s.linha(campos);
    }
    if (e.vProdGenerico) {
        QStringList campos{QStringLiteral("0200"), QStringLiteral("999999"), QStringLiteral("LIVRO DE SALDAO"), QString(),
                           QString(), QStringLiteral("UN"), QStringLiteral("00"), QStringLiteral("49011000"), QString(),
                           QStringLiteral("49"), QString(), QStringLiteral("0,00")};
        if (comCest)
            campos << QString();
        if (x.contmatic())
            campos << camposContmatic(QVariantMap());
        x.s.linha(campos);
    }
}

} // namespace

// Turns the document's party type into the letter CLIFORN is keyed by; a type other than "CL" and
// "FF" becomes "X".
QString LetraCadastro(const QString& vTipoCF)
{
    if (vTipoCF == QLatin1String("CL"))
        return QStringLiteral("C");
    if (vTipoCF == QLatin1String("FF"))
        return QStringLiteral("F");
    return QStringLiteral("X");
}

// Gives an empty text for a party that is not registered and "0" for one whose state is "EX";
// otherwise just the digits of the document.
QString AchaCNPJ(ExecucaoSPED& x, const QString& vtipoCF, const QString& vCodigo)
{
    const auto cli = LinhasBanco(x.c, QStringLiteral("SELECT CGC, ESTADO FROM CLIFORN WHERE CODIGO = ? AND TIPO = ?"),
                                 {vCodigo, LetraCadastro(vtipoCF)});
    if (cli.empty())
        return QString();
    if (txt(cli.front(), "ESTADO") == QLatin1String("EX"))
        return QStringLiteral("0");
    return SoDigitos(txt(cli.front(), "CGC"));
}

// Gives the code by which other records refer to a party, for example "CL00012" for type CL and
// code 00012. It must agree with the code incluiSeNovo writes in the 0150, or the reference would
// point to no record.
QString CodigoParticipante(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn)
{
    return instalacao3088() ? AchaCNPJ(x, vTipoCF, vCliforn) : vTipoCF + vCliforn;
}

namespace {

// The 0150 of a party read, unless its participant code was written already.
void incluiSeNovo(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn, const QVariantMap& cli)
{
    // With "3088" the key is the party's CNPJ/CPF: one 0150 per key of this run.
    const QString codigo = instalacao3088()
                               ? (txt(cli, "ESTADO") == QLatin1String("EX") ? QStringLiteral("0") : SoDigitos(txt(cli, "CGC")))
                               : vTipoCF + vCliforn;
    if (x.participantes.contains(codigo))
        return;
    x.participantes.insert(codigo);
    Inclui_Participante(x, cli, codigo);
}

// The line break keeps type and code apart, so that two different pairs cannot join into the same
// text.
QString chaveParte(const QString& tipo, const QString& codigo)
{
    return ChaveTexto(tipo) + QLatin1Char('\n') + ChaveTexto(codigo);
}

} // namespace

// For a single party met while other records are being written; a party missing from CLIFORN
// writes nothing.
void Cad_Participante(ExecucaoSPED& x, const QString& vTipoCF, const QString& vCliforn)
{
    const auto cli = leParticipante(x, LetraCadastro(vTipoCF), vCliforn);
    if (!cli.empty())
        incluiSeNovo(x, vTipoCF, vCliforn, cli.front());
}

// Does the work of Cad_Participante for many pairs with the registry read in bulk. `pares` needs
// the columns TIPOCF and CLIFORN, and its order is the order of the records.
void Cad_Participantes(ExecucaoSPED& x, const std::vector<QVariantMap>& pares)
{
    QStringList codigos;
    QSet<QString> pedidos;
    for (const QVariantMap& par : pares) {
        const QString codigo = txt(par, "CLIFORN");
        if (!codigo.isNull() && !pedidos.contains(codigo)) {
            pedidos.insert(codigo);
            codigos << codigo;
        }
    }
    QHash<QString, QVariantMap> lidos;
    // The read goes by code alone, so it can bring a code under several types; the key built below
    // separates them again, and the first row of each key is kept.
    for (const QVariantMap& cli : LinhasDosCodigos(x.c,
                                                   QStringLiteral("SELECT C.*, (SELECT BACEN FROM PAISES WHERE PAISES.CODIGO = "
                                                                  "C.PAIS) AS CODBACEN FROM CLIFORN C WHERE C.CODIGO IN (%1)"),
                                                   codigos)) {
        const QString chave = chaveParte(cli.value(QStringLiteral("TIPO")).toString(), cli.value(QStringLiteral("CODIGO")).toString());
        if (!lidos.contains(chave))
            lidos.insert(chave, cli);
    }
    int n = 0;
    for (const QVariantMap& par : pares) {
        x.avanca(++n, int(pares.size()));
        const QString tipo = txt(par, "TIPOCF"), codigo = txt(par, "CLIFORN");
        const auto cli = lidos.constFind(chaveParte(LetraCadastro(tipo), codigo));
        // A pair with a null code or without a registry row is passed over, though it still counts
        // in the progress.
        if (!codigo.isNull() && cli != lidos.cend())
            incluiSeNovo(x, tipo, codigo, cli.value());
    }
}

// Returns one entry per code, in the same order, found or not, so callers can match the two lists
// by position. Books are read in bulk for the codes asked.
std::vector<ProdutoLido> LeProdutos(ExecucaoSPED& x, const QStringList& codigos)
{
    QHash<QString, std::vector<QVariantMap>> livros;
    for (QVariantMap& l : LinhasDosCodigos(x.c, QStringLiteral("SELECT NBOOK, TITLE, ISBN1, TPPROD FROM LIVROS WHERE NBOOK IN (%1)"),
                                           codigos))
        livros[ChaveTexto(l.value(QStringLiteral("NBOOK")).toString())].push_back(std::move(l));
    // The types are few: read once.
    QHash<QString, std::vector<QVariantMap>> tipos;
    // CODIGO and CLASSFISC are also selected as TPPROD and NCM, the names by which `produtos`
    // reads them.
    for (QVariantMap& t : LinhasBanco(x.c,
                                   QStringLiteral("SELECT CODIGO, CODIGO AS TPPROD, UN, CLASSFISC, CLASSFISC AS NCM, ICMS, CSOSN, "
                                                  "CSTIMP, REDICMS, CSTIPIE, CSTIPIS, IPI, CSTPIS, CSTPISE, CSTCOFINS, CSTCOFINSE, "
                                                  "PIS, COFINS, CEST FROM TIPO_PRODUTO"),
                                   {}))
        if (!t.value(QStringLiteral("CODIGO")).isNull())
            tipos[ChaveTexto(t.value(QStringLiteral("CODIGO")).toString())].push_back(std::move(t));
    std::vector<ProdutoLido> lidos;
    lidos.reserve(codigos.size());
    for (const QString& codigo : codigos) {
        ProdutoLido p;
        const auto l = livros.constFind(ChaveTexto(codigo));
        // Exactly one row has to match. None, or two whose codes give the same key, leaves
        // `temLivro` false, and leProdutos then sends the product to the generic record.
        if (!codigo.isNull() && l != livros.cend() && l->size() == 1) {
            p.temLivro = true;
            p.livro = l->front();
            const QString tipo = txt(p.livro, "TPPROD");
            const auto t = tipos.constFind(ChaveTexto(tipo));
            // The type follows the same rule, but failing it only leaves `tipo` empty: the product
            // keeps its own record with the default values.
            if (!tipo.isNull() && t != tipos.cend() && t->size() == 1)
                p.tipo = t->front();
        }
        lidos.push_back(std::move(p));
    }
    return lidos;
}

// Answers for one product with a query of its own; the set built in preencheListas applies the
// same conditions to many at once, so the two have to change together.
bool Tem_K(ExecucaoSPED& x, const QString& Op, const QString& vNbook)
{
    QVariantList valores{vNbook, Op};
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM MOVEST_CSG WHERE NBOOK = ? AND OP = ? AND QTDE > 0")
                        + x.filtroFilial(QStringLiteral("FILIAL"), valores);
    return x.c.scalar(sql, valores).toInt() > 0;
}

// Throws RecusaSPED naming what is missing, the company before the accountant, and returns
// normally when both rows exist.
void VerificaBloco0(ExecucaoSPED& x)
{
    const QString filial = core::principal().vFilial;
    if (!x.c.scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE FILIAL = ?"), {filial}).toInt())
        throw RecusaSPED(QStringLiteral("Empresa da filial %1 não cadastrada.").arg(filial));
    if (!x.c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONTADOR WHERE CODIGO = ?"), QVariantList{QString(QStringLiteral("CTD") + filial)}).toInt())
        throw RecusaSPED(QStringLiteral("Contador não cadastrado ou não configurado na tabela de empresa"));
}

void Registro0100(ExecucaoSPED& x)
{
    const auto ctd = LinhasBanco(x.c, kContador, QVariantList{QString(QStringLiteral("CTD") + core::principal().vFilial)});
    // The check looks for the same key as the SELECT, so with no row found it throws and front()
    // below is not reached on an empty list. Changing either key alone would break that.
    if (ctd.empty())
        VerificaBloco0(x);
    registro0100(x, ctd.front());
}

// Runs the whole block. The sequence matters: the lists must be full before the products are read,
// and the products read before the units are written, since only then is it known whether "UN" is
// needed.
void Bloco_0(ExecucaoSPED& x)
{
    const QString filial = core::principal().vFilial;
    x.rotulo(QStringLiteral("Criando registro 0"));
    const auto emp = LinhasBanco(x.c, kEmpresa, {filial});
    const auto ctd = LinhasBanco(x.c, kContador, QVariantList{QString(QStringLiteral("CTD") + filial)});
    // The extra counting queries run only when a row is missing, to choose the message; the
    // exception then ends the block before anything is written.
    if (emp.empty() || ctd.empty())
        VerificaBloco0(x);
    registro0000(x, emp.front());
    registro0100(x, ctd.front());
    participantes(x);
    preencheListas(x);
    const std::vector<ProdutoBloco0> lidos = leProdutos(x);
    // A missing LIVROS row or a missing type row both lead to a 0200 with unit "UN", so its 0190
    // has to be there even if no document uses it.
    const bool comUN = x.e.vProdGenerico
                       || std::any_of(lidos.begin(), lidos.end(), [](const ProdutoBloco0& p) { return p.tipo.isEmpty(); });
    unidades(x, comUN);
    produtos(x, lidos);
    x.s.fechaBloco(QLatin1Char('0'));
}

} // namespace nvx::fiscal_export::sped
