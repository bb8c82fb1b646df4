/*
 * Splits the items of a supplier's consignment maps among the notes the supplier issued for them.
 * CarregaMapa lists the open items, and the rows then get their notes either by hand, through
 * IncluiNota, AtribuiNota and QuantidadeNota, or from a folder of XML files, through VinculaNotas.
 * Up to that point only the list in memory changes. GravaDesdobramento then groups the rows by
 * note and, in one transaction, records an order and a fiscal entry for each note and takes the
 * copies out of the original maps.
 */
#include "consignment/mapas/desdobramapa.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_numeros.h"
#include "fiscal/nfe_services/conferenferecebida.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <future>
#include <optional>
#include <map>
#include <stdexcept>
#include <tuple>

namespace nvx::consignment {

namespace {

// The map item's columns a note's item copies.
const QString kColunasItemMapa = QStringLiteral(
    "nbook, di, tpprod, prcusto, prlista, prunit, desconto, shortn, vfrete, vseg, voutro, un, ncm, orig, cfop, cst,"
    " baseicms, aliqicms, vicms, baseicmsst, mva, aliqicmsst, vst, cstipi, baseipi, aliqipi, vipi,"
    " cstpis, pis, vpis, cstcofins, cofins, vcofins");

// Item values, order totals and what is left on a map all go through this one rounding, so the
// sums agree with their parts.
double emCentavos(double valor)
{
    return Bib::Arredonda(-2, valor);
}

// A line of a supplier's document to be matched: its barcode and whole quantity.
struct LinhaNota {
    // Digits only and never empty, since leNota drops lines without a barcode.
    QString ean;
    int quantidade = 0;
};

// Holds a copy of what is needed from the document, so the component can be cleared for the next
// file.
struct DocumentoFornecedor {
    int ordem = 0; // the file's place in the folder's name order
    QString arquivo;
    DadosNota nota;
    std::vector<LinhaNota> linhas;
};

// The rows by barcode, for the prefix searches of a line: the first row in list
// order whose barcode begins with a text, and the rows after it that do too.
class IndiceBarras {
public:
    // Pairs each barcode with its row's position in the list, so the list must keep its order and
    // size while the index is in use. Sorting puts the barcodes that share a prefix side by side.
    explicit IndiceBarras(const std::vector<ItemMapa>& itens)
    {
        for (int i = 0; i < int(itens.size()); ++i)
            barras_.emplace_back(itens[std::size_t(i)].ISBN1.trimmed(), i);
        std::sort(barras_.begin(), barras_.end());
    }
    // Rows whose barcode begins with `prefixo`, in list order from `depois` + 1.
    std::vector<int> comPrefixo(const QString& prefixo, int depois = -1) const
    {
        std::vector<int> r;
        // Position -1 sorts before any real row, so the search also finds the first row whose
        // barcode equals the prefix. From there the matches are contiguous, and the walk ends at
        // the first barcode that doesn't begin with it.
        auto it = std::lower_bound(barras_.begin(), barras_.end(), std::make_pair(prefixo, -1));
        for (; it != barras_.end() && it->first.startsWith(prefixo); ++it)
            if (it->second > depois)
                r.push_back(it->second);
        // The walk gives barcode order; the callers fill the rows in list order.
        std::sort(r.begin(), r.end());
        return r;
    }

private:
    std::vector<std::pair<QString, int>> barras_;
};

// Fills the row with `q` copies of the document's line: what exceeds the row's open
// quantity comes back as the remainder.
int preencheLinha(ItemMapa& item, const DadosNota& nota, int q)
{
    // For example, with 5 to return, 2 already on the note and 4 arriving, 3 are open: the row
    // goes to 5 and 1 comes back. With 2 arriving, the row goes to 4 and 0 comes back.
    const int aberto = item.QTDDEVOLVER - item.QTDNOTA;
    int resto = 0;
    if (aberto < q) {
        item.QTDNOTA = item.QTDDEVOLVER;
        resto = q - aberto;
    } else {
        item.QTDNOTA += q;
    }
    item.nota = nota;
    item.nota.TPNF = QStringLiteral("NE");
    item.STATUS = ItemMapa::Atribuido;
    return resto;
}

// Gives one document line to the rows of the first form that matches any. 9781234567897 is tried
// as it stands, then as 123456789, then as 978123456789, which finds rows stored as an ISBN-10 or
// with another check digit.
void vinculaLinha(std::vector<ItemMapa>& itens, const IndiceBarras& indice, const DadosNota& nota, const LinhaNota& l)
{
    // The barcode itself, its nine ISBN digits (an EAN-13 without "978" and its check
    // digit, or the first nine of an ISBN-10) and the EAN-13 of those digits.
    const QString nove = l.ean.size() == 13 ? l.ean.mid(3, 9) : l.ean.left(9);
    QStringList formas{l.ean};
    // A barcode with fewer than nine digits is tried only as it stands.
    if (nove.size() == 9)
        formas << nove << QStringLiteral("978") + nove;
    for (const QString& forma : formas) {
        const std::vector<int> linhas = indice.comPrefixo(forma);
        if (linhas.empty())
            continue;
        // The remainder goes on to the rows after the matched one of the same form.
        int resto = l.quantidade;
        for (const int i : linhas) {
            resto = preencheLinha(itens[std::size_t(i)], nota, resto);
            if (resto <= 0)
                break;
        }
        // The later forms aren't tried once one has matched, even if copies are left over; that
        // remainder goes to no row.
        return;
    }
}

// The documents of the folder that may be used, each refused one in `r`.
using Recusas = std::vector<std::pair<int, ArquivoRecusado>>;

// A file read, its document's schema and signature being checked (on a thread of their
// own) while the next file is read.
struct ArquivoLido {
    // The position among the files read, kept so the refusals can be listed in that order after
    // the checks end.
    int ordem = 0;
    QString nome;
    std::future<QString> motivo;
    QString motivoDepois; // "posterior ao mapa" or "sem itens de consignação", after the checks
    DocumentoFornecedor documento;
};

// The document of the note just read, with what refuses it once its checks pass.
void leNota(const nfe::TNFe& n, const QDateTime& dataMapa, ArquivoLido& l)
{
    // Copies the header and the consignment lines out of the component's note. It refuses nothing
    // itself: the reason goes to motivoDepois, which counts only if the schema and signature
    // checks pass.
    DocumentoFornecedor& d = l.documento;
    d.ordem = l.ordem;
    d.arquivo = l.nome;
    d.nota.TPNF = QStringLiteral("NE");
    d.nota.CHAVENFE = SoDigitos(n.infNFe.ID);
    d.nota.NF = n.Ide.nNF;
    d.nota.SERIE = QString::number(n.Ide.serie);
    d.nota.DTEMISSAO = n.Ide.dEmi.date();
    for (int i = 0; i < n.Det.Count(); ++i) {
        const nfe::TProd& p = n.Det[i].Prod;
        // Only items with these two operation codes count as consignment; a document with none of
        // them ends up without lines.
        if (p.CFOP != QLatin1String("5917") && p.CFOP != QLatin1String("6917"))
            continue;
        const QString ean = SoDigitos(p.cEAN);
        // The fraction is cut off, so 2.9 counts as 2 and 0.5 as 0, which drops the line.
        const int q = int(p.qCom.toDouble());
        if (!ean.isEmpty() && q > 0)
            d.linhas.push_back({ean, q});
    }
    // Only the dates are compared, so a note issued later on the map's own day is accepted. This
    // reason takes precedence over the lack of items.
    if (n.Ide.dEmi.date() > dataMapa.date())
        l.motivoDepois = QStringLiteral("posterior ao mapa");
    else if (d.linhas.empty())
        l.motivoDepois = QStringLiteral("sem itens de consignação");
}

// Reads the files one after another on this thread while the check of the one before may still be
// running. Since they are concluded in reading order, the documents come back in file name order,
// and with them the order in which notes take up the rows.
std::vector<DocumentoFornecedor> leDocumentos(nfe::TNvNFe& componente, const QString& pasta, const QString& cnpj,
                                              const QDateTime& dataMapa, ResultadoVinculo& r, Recusas& recusas,
                                              const std::function<void(const QString&)>& progresso)
{
    const QDir dir(pasta);
    const QStringList nomes = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // The blank path is tested on its own because QDir takes an empty path as the current
    // directory, whose files would otherwise be read.
    if (pasta.trimmed().isEmpty() || nomes.isEmpty())
        throw std::runtime_error("Nenhum arquivo XML na pasta");
    std::vector<DocumentoFornecedor> docs;
    const auto recusa = [&](int ordem, const QString& nome, const QString& motivo) {
        recusas.push_back({ordem, {nome, motivo}});
    };
    const auto conclui = [&](ArquivoLido& l) {
        // Waits for the check to end, and can be called only once per file. An exception thrown in
        // the check comes out here.
        const QString motivo = l.motivo.get();
        if (!motivo.isEmpty())
            recusa(l.ordem, l.nome, motivo);
        else if (!l.motivoDepois.isEmpty())
            recusa(l.ordem, l.nome, l.motivoDepois);
        else
            docs.push_back(std::move(l.documento));
    };
    const nfe::TDFeSSL& ssl = componente.SSL();
    nfe::TNotasFiscais& notas = componente.NotasFiscais();
    std::optional<ArquivoLido> anterior;
    for (const QString& nome : nomes) {
        const QString caminho = dir.filePath(nome);
        if (progresso)
            progresso(caminho);
        // Counts the file before anything can refuse it, so unreadable files also have a place in
        // the order.
        const int ordem = r.lidos++;
        // The component gathers the notes it loads, so it is emptied for the count below to refer
        // to this file alone.
        notas.Clear();
        try {
            if (!notas.LoadFromFile(caminho) || notas.Count() != 1) {
                recusa(ordem, nome, QStringLiteral("Arquivo XML Inválido"));
                continue;
            }
        } catch (const std::exception&) {
            recusa(ordem, nome, QStringLiteral("Arquivo XML Inválido"));
            continue;
        }
        ArquivoLido l;
        l.ordem = ordem;
        l.nome = nome;
        leNota(notas[0].NFe(), dataMapa, l);
        // The preparation runs on this thread, as the lambda is built, because it reads the note
        // that the next turn clears. The thread works only with that prepared copy and the
        // component's SSL object, which has to live until the check ends. The future waits for its
        // thread when destroyed, so an exception leaving the loop doesn't leave a check running.
        l.motivo = std::async(std::launch::async,
                              [&ssl, p = nfe::PreparaConferenciaNFe(notas[0], cnpj)] {
                                  return nfe::ConcluiConferenciaNFe(ssl, p);
                              });
        // Concluded only after the current check has started, so the two overlap and no more than
        // two run at a time.
        if (anterior)
            conclui(*anterior);
        anterior = std::move(l);
    }
    // The loop always leaves the last file read unconcluded.
    if (anterior)
        conclui(*anterior);
    notas.Clear();
    return docs;
}

// The keys among `chaves` that NFISCAL already holds, asked in a few statements.
QSet<QString> chavesRegistradas(db::Connection& c, const QStringList& chaves)
{
    QSet<QString> r;
    constexpr int kPorVez = 200;
    // 450 keys make statements of 200, 200 and 50, which keeps the number of parameters bounded;
    // an empty list asks nothing. The key is compared with the first 44 characters of the xml
    // column, where GravaDesdobramento stores it.
    for (int i = 0; i < chaves.size(); i += kPorVez) {
        const QStringList parte = chaves.mid(i, kPorVez);
        QStringList marcas(parte.size(), QStringLiteral("?"));
        QVariantList params;
        for (const QString& k : parte)
            params << k;
        QSqlQuery& q = c.select(QStringLiteral("select distinct substr(xml, 1, 44) from nfiscal where substr(xml, 1, 44) in (")
                                    + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                                params);
        while (q.next())
            r.insert(q.value(0).toString());
        // Releases the result before the next statement is run.
        q.finish();
    }
    return r;
}

bool notaRegistrada(db::Connection& c, const QString& fornecedor, const DadosNota& n)
{
    // The access key settles it when it is found. A note typed without a key, or whose key isn't
    // there, is still looked up by supplier, number, series and type among the entries.
    if (!n.CHAVENFE.isEmpty()
        && c.scalar(QStringLiteral("select count(*) from nfiscal where substr(xml, 1, 44) = ?"), {n.CHAVENFE}).toInt() > 0)
        return true;
    return c.scalar(QStringLiteral("select count(*) from nfiscal where cliforn = ? and tipocf = 'F' and es = 'E'"
                                   " and nf = ? and serie = ? and tpnf = ?"),
                    {fornecedor, n.NF, n.SERIE, n.TPNF})
               .toInt()
           > 0;
}

// Never returns, so callers need no path of their own after it. Raised inside the transaction, it
// stops the recording before the commit.
[[noreturn]] void itemAlterado(const ItemMapa& i)
{
    throw std::runtime_error(
        QStringLiteral("O item %1 do mapa %2 foi alterado em outra estação. Feche a rotina e abra novamente.")
            .arg(i.NBOOK)
            .arg(i.NPED)
            .toStdString());
}

// Identifies a row for the user in the list of rows left without quantity.
QString nomeItem(const ItemMapa& i)
{
    return QStringLiteral("%1 %2 do mapa %3 (nota %4)").arg(i.NBOOK, i.TITLE.trimmed()).arg(i.NPED).arg(i.nota.NF);
}

// Takes `q` copies out of the map item, while it still holds them: the whole item
// goes when nothing of it was written off and all of it moves.
void baixaItemMapa(db::Connection& c, const ItemMapa& i)
{
    // Reads the row again, since the quantities in memory date from when the list was loaded.
    QSqlQuery& q = c.select(QStringLiteral("select qtde, coalesce(qtbaixa, 0), prunit from movfor where nreg = ?"), {i.NREG});
    if (!q.next()) {
        q.finish();
        itemAlterado(i);
    }
    const int qtde = q.value(0).toInt();
    const int qtbaixa = q.value(1).toInt();
    const double prunit = q.value(2).toDouble();
    q.finish();
    // Another workstation may have written off or split copies since then. With 10 on the item and
    // 4 written off, 6 are open, and a request for 7 stops here.
    if (qtde - qtbaixa < i.QTDNOTA)
        itemAlterado(i);
    int feitos = 0;
    // With 10 copies, none written off and all 10 moving, the row goes. With 4 moving at 2.50, it
    // stays with 6 copies worth 15.00. With 3 written off and the other 7 moving, it stays with
    // those 3, so the written-off copies aren't lost.
    if (qtbaixa <= 0 && i.QTDNOTA >= qtde)
        feitos = c.exec(QStringLiteral("delete from movfor where nreg = ? and qtde = ? and coalesce(qtbaixa, 0) = ?"),
                        {i.NREG, qtde, qtbaixa});
    else
        feitos = c.exec(QStringLiteral("update movfor set qtde = qtde - ?, vlvenda = ?"
                                       " where nreg = ? and qtde = ? and coalesce(qtbaixa, 0) = ?"),
                        {i.QTDNOTA, emCentavos((qtde - i.QTDNOTA) * prunit), i.NREG, qtde, qtbaixa});
    // Both statements repeat the quantities just read in their condition, so a change in between
    // affects no row and is caught here.
    if (feitos != 1)
        itemAlterado(i);
}

} // namespace

// Loads what is still to be returned to or invoiced by one supplier in one branch.
std::vector<ItemMapa> CarregaMapa(db::Connection& c, const QString& fornecedor, const QString& filial)
{
    std::vector<ItemMapa> r;
    // Only operations without a note number are maps still to be split. The orders
    // GravaDesdobramento creates have the same operation 5 but carry their note's number, so they
    // don't come back in this list. Items with a write-off mark or with nothing open are left out.
    QSqlQuery& q = c.select(
        QStringLiteral("select i.nreg, i.nped, c.dtped, i.nbook, l.isbn1, l.title, i.cfop, i.prunit,"
                       " i.qtde - coalesce(i.qtbaixa, 0)"
                       " from movfor i join ctr c on c.nped = i.nped join livros l on l.nbook = i.nbook"
                       " where c.cliforn = ? and c.filial = ? and coalesce(c.nf, 0) = 0 and c.op = '5'"
                       " and coalesce(trim(i.baixa), '') = '' and i.qtde - coalesce(i.qtbaixa, 0) > 0"
                       " order by i.nbook desc, i.nped, i.nreg"),
        {fornecedor, filial});
    while (q.next()) {
        ItemMapa i;
        i.NREG = q.value(0).toInt();
        i.NPED = q.value(1).toInt();
        i.DTPED = q.value(2).toDateTime();
        i.NBOOK = q.value(3).toString();
        i.ISBN1 = q.value(4).toString().trimmed();
        i.TITLE = q.value(5).toString();
        i.CFOP = q.value(6).toString();
        i.PRUNIT = q.value(7).toDouble();
        i.QTDDEVOLVER = q.value(8).toInt();
        r.push_back(std::move(i));
    }
    q.finish();
    return r;
}

// Sets or removes a single row's note. A number of zero or less frees the row: its quantity, date
// and type are cleared. With a number, the quantity is left as it is.
void AtribuiNota(ItemMapa& item, const DadosNota& nota)
{
    item.nota.CHAVENFE = nota.CHAVENFE;
    item.nota.NF = nota.NF;
    item.nota.SERIE = nota.SERIE;
    item.nota.TPNF = nota.TPNF;
    if (nota.NF > 0) {
        item.nota.DTEMISSAO = nota.DTEMISSAO;
        item.STATUS = ItemMapa::Atribuido;
    } else {
        item.nota.DTEMISSAO = QDate();
        item.nota.TPNF.clear();
        item.QTDNOTA = 0;
        item.STATUS = ItemMapa::Livre;
    }
}

// Gives the same note to the marked rows and leaves the others alone, including those that already
// have one. Their quantities don't change.
void IncluiNota(std::vector<ItemMapa>& itens, const DadosNota& nota)
{
    for (ItemMapa& i : itens)
        if (i.STATUS == ItemMapa::Marcado) {
            i.nota = nota;
            i.STATUS = ItemMapa::Atribuido;
        }
}

// Brings a typed quantity into range. With 8 to return, 10 becomes 8, 5 stays 5 and -3 becomes 0;
// 0 stays 0 on a free row but becomes 8 on a marked or assigned one.
int QuantidadeNota(const ItemMapa& item, int digitada)
{
    if (digitada > item.QTDDEVOLVER || (digitada == 0 && item.STATUS != ItemMapa::Livre))
        return item.QTDDEVOLVER;
    return std::max(digitada, 0);
}

// Changes the rows in place and records nothing. Quantities already on the rows count as filled,
// so the documents only add to what is open.
ResultadoVinculo VinculaNotas(nfe::TNvNFe& componente, db::Connection& c, const QString& pasta,
                              const QString& cnpjFornecedor, const QDateTime& dataMapa, std::vector<ItemMapa>& itens,
                              const std::function<void(const QString&)>& progresso)
{
    ResultadoVinculo r;
    Recusas recusas;
    std::vector<DocumentoFornecedor> docs =
        leDocumentos(componente, pasta, cnpjFornecedor, dataMapa, r, recusas, progresso);
    QStringList chaves;
    for (const DocumentoFornecedor& d : docs)
        chaves << d.nota.CHAVENFE;
    // Asked once for the whole folder, after reading, instead of once per document.
    const QSet<QString> registradas = chavesRegistradas(c, chaves);
    const IndiceBarras indice(itens);
    for (const DocumentoFornecedor& d : docs) {
        if (registradas.contains(d.nota.CHAVENFE)) {
            recusas.push_back({d.ordem, {d.arquivo, QStringLiteral("já registrada")}});
            continue;
        }
        // Counts the document as used even when none of its lines finds a row.
        ++r.usados;
        for (const LinhaNota& l : d.linhas)
            vinculaLinha(itens, indice, d.nota, l);
    }
    // Listed in the files' order, whatever the check that refused them.
    std::sort(recusas.begin(), recusas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each file is refused at most once and has its own position, so the order has no ties; the
    // position is dropped here.
    for (auto& [ordem, recusa] : recusas)
        r.recusados.push_back(std::move(recusa));
    return r;
}

// Leaves the given rows untouched, so the caller has to reload the list to see what is still open.
// It returns the new order numbers and the rows skipped for lack of quantity.
ResultadoDesdobra GravaDesdobramento(db::Connection& c, const EstacaoDesdobra& e, const std::vector<ItemMapa>& itens)
{
    // The notes in number order, each with its rows in list order.
    using ChaveNota = std::tuple<qint64, QString, QString, QString>;
    // The pointers refer to the caller's list, which must not change meanwhile. The key includes
    // the access key, so rows with the same number but different keys form separate groups.
    std::map<ChaveNota, std::vector<const ItemMapa*>> notas;
    ResultadoDesdobra r;
    bool algumaNota = false;
    for (const ItemMapa& i : itens) {
        if (i.nota.NF <= 0)
            continue;
        // Set before the quantity is tested: a list whose noted rows all lack quantity raises
        // nothing and just returns them in semQuantidade.
        algumaNota = true;
        if (i.QTDNOTA <= 0) {
            r.semQuantidade << nomeItem(i);
            continue;
        }
        notas[{i.nota.NF, i.nota.SERIE, i.nota.TPNF, i.nota.CHAVENFE}].push_back(&i);
    }
    if (!algumaNota)
        throw std::runtime_error("Nenhuma nota preenchida.");

    db::Transaction t(c);
    // The supplier's row first: two workstations splitting its maps wait for each other,
    // so the second sees the notes the first recorded.
    c.exec(QStringLiteral("update cliforn set codigo = codigo where codigo = ? and tipo = 'F'"), {e.fornecedor});
    for (const auto& [chave, linhas] : notas) {
        const ItemMapa& primeiro = *linhas.front();
        const DadosNota& n = primeiro.nota;
        // Has to come after the lock on the supplier's row, or two workstations could both find
        // the note absent. It also sees the notes recorded earlier in this loop, so a second group
        // with the same number, series and type stops the whole run.
        if (notaRegistrada(c, e.fornecedor, n))
            throw std::runtime_error(QStringLiteral("A nota %1 série %2 deste fornecedor já está registrada.")
                                         .arg(n.NF)
                                         .arg(n.SERIE)
                                         .toStdString());
        double total = 0;
        // Adds the values already rounded per item, so the order's total equals the sum of the
        // vlvenda written below.
        for (const ItemMapa* i : linhas)
            total += emCentavos(i->QTDNOTA * i->PRUNIT);
        total = emCentavos(total);
        const int nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED")));
        // The order keeps operation 5 and the date and time of the map its first row came from;
        // only the note's fields tell it apart from a map.
        c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, es, usuario, dtped, dt_docto, hora, filial, nf,"
                              " tpnf, serie, vlped) values (?, '5', ?, 'F', 'E', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {nped, e.fornecedor, e.usuario, primeiro.DTPED, primeiro.DTPED,
                primeiro.DTPED.time().toString(QStringLiteral("hh:mm")), e.filial, n.NF, n.TPNF, n.SERIE, total});
        // The values go in as zero, and the state comes from the supplier's record. Selecting from
        // that record also makes a missing supplier insert no row, which is what the check after
        // it detects.
        const int fiscais = c.exec(QStringLiteral("insert into nfiscal (nped, xml, es, dtemissao, caixa, serie, nf, tpnf, codfiscal, natop,"
                              " tipocf, cliforn, uf, vlcontabil, totprod, desconto, baseicms, impicms, baseicmsst,"
                              " impicmsst, impipi, pis, cofins, vlfrete, vlseg, vlacess, dtcad, filial, nossanf)"
                              " select ?, ?, 'E', ?, ?, ?, ?, ?, ?, ?, 'F', ?, f.estado, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,"
                              " 0, 0, ?, ?, ? from cliforn f where f.codigo = ? and f.tipo = 'F'"),
               {nped, n.CHAVENFE, n.DTEMISSAO, e.caixa, n.SERIE, n.NF, n.TPNF, primeiro.CFOP, e.natOp, e.fornecedor,
                e.hoje, e.filial, false, e.fornecedor});
        if (fiscais != 1)
            throw std::runtime_error("Fornecedor não encontrado.");
        for (const ItemMapa* i : linhas) {
            const double valor = emCentavos(i->QTDNOTA * i->PRUNIT);
            // Copies the price and tax columns from the map's item, so it must run before
            // baixaItemMapa, which may delete that item. No row inserted means the item is already
            // gone.
            if (c.exec(QStringLiteral("insert into movfor (nped, ") + kColunasItemMapa
                           + QStringLiteral(", nregant, qtde, qtbaixa, vlvenda, filial) select ?, ") + kColunasItemMapa
                           + QStringLiteral(", 0, ?, 0, ?, ? from movfor where nreg = ?"),
                       {nped, i->QTDNOTA, valor, e.filial, i->NREG})
                != 1)
                itemAlterado(*i);
            baixaItemMapa(c, *i);
            // Takes from the map's total exactly what the new order received, so value only moves
            // between them.
            c.exec(QStringLiteral("update ctr set vlped = coalesce(vlped, 0) - ? where nped = ?"), {valor, i->NPED});
        }
        r.pedidos << nped;
    }
    // The only commit: an exception in any note above leaves before it, so the notes are recorded
    // together or not at all.
    t.commit();
    return r;
}

} // namespace nvx::consignment
