/*
 * Loads a point-of-sale file of operations into the database in two passes. ImpArqVendas first has
 * checa read the lines into Operacao records and lay their sales and returns on a memory copy of
 * the event's send rows, refusing the file with a message list if a line fails. Then grava writes
 * the operations in file order, one transaction each, calling gravaCliente and gravaItens on the
 * way. Both passes share the same distribution of units over sends and the same test for
 * operations already recorded, so a run that stopped halfway can be repeated with the same file.
 */
#include "consignment/events/importacaovendas.h"
#include "consignment/events/arquivomensagens.h"
#include "core/bib/bib_arquivotexto.h"
#include "core/bib/bib_codigos_novos.h"
#include "parties/documentosparte.h"
#include "platform/base/currency.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "sales/pedido/estoquelancamento.h"
#include "sales/pedido/estoqueoperacao.h"
#include "sales/pedido/financeiro.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace nvx::consignment {

namespace {

using Bib::CampoPosicao;

// An operation under this code skips the document checks in checa and leaves the customer table
// untouched in gravaCliente.
const char* const kConsumidor = "000001";

// Money of the file: cents, or ten-thousandths for the unit price.
double centavos(qint64 v)
{
    // The raw unit is a ten-thousandth, so cents are scaled by 100: 1234 becomes 123400 raw, which
    // is 12.34.
    return Currency::fromRaw(v * 100).toDouble();
}

double decimosMilesimos(qint64 v)
{
    // The field is already in the raw unit and needs no scaling: 123456 is 12.3456.
    return Currency::fromRaw(v).toDouble();
}

// The customer columns of the "CF" line: column, positions, width of the column.
struct CampoCliente {
    // Positions count from 1 and include both ends. The width can be smaller than the field, as
    // with TELRES: 20 characters in the file, 15 in the column, the rest cut.
    const char* coluna;
    int de, ate, largura;
};

// The order matters twice: the indexes below point into it, and gravaCliente binds the values in
// this same order as it lists the columns.
const CampoCliente kCamposCliente[] = {
    {"NOME", 3, 52, 70},        {"ENDERECO", 53, 122, 70},  {"NUM", 123, 132, 10},
    {"COMPLEMENTO", 133, 152, 100}, {"BAIRRO", 153, 172, 50}, {"CIDADE", 173, 192, 50},
    {"CEP", 193, 201, 9},       {"ESTADO", 202, 203, 2},    {"TELRES", 204, 223, 15},
    {"TELCOM", 224, 243, 15},   {"FAX", 244, 263, 15},      {"CONTATO", 264, 283, 50},
    {"INSCR", 284, 298, 18},    {"CGC", 299, 316, 18},      {"EMAILNFE", 317, 366, 60},
    {"FJ", 367, 367, 1},        {"SUBJ1", 368, 370, 3},     {"RAZSOCIAL", 371, 440, 70},
};
// Places of ESTADO, INSCR, CGC and FJ in the table above, counted from 0; inserting or moving a
// row there means changing these too.
constexpr int kCampoEstado = 7, kCampoInscr = 12, kCampoCgc = 13, kCampoFJ = 15;

// Reads the fields of one line, noting the first one that is not what the layout says.
class LeitorLinha {
public:
    // Line and message file are held by reference, so both must outlive the reader.
    LeitorLinha(const QString& linha, int numero, ArquivoMensagens& msg) : l_(linha), n_(numero), msg_(msg) {}

    QString texto(int de, int ate) const { return CampoPosicao(l_, de, ate).trimmed(); }
    qint64 inteiro(int de, int ate, bool comSinal = false)
    {
        qint64 v = 0;
        // A bad field does not stop the reading: it marks the line as failed and a number is still
        // returned, so callers test ok() before they rely on it.
        if (!Bib::InteiroCampo(CampoPosicao(l_, de, ate), comSinal, &v))
            falha(de, ate);
        return v;
    }
    // A field that may be left blank.
    std::optional<qint64> opcional(int de, int ate)
    {
        // Blank is kept apart from zero, so that the writing pass can store null or leave the
        // column alone.
        if (CampoPosicao(l_, de, ate).trimmed().isEmpty())
            return std::nullopt;
        return inteiro(de, ate);
    }
    QDate data(int de, int ate)
    {
        const QString t = CampoPosicao(l_, de, ate);
        // The field is not trimmed: it must fill its 8 characters with a slash in third place, so
        // a blank date is refused as well.
        const QDate d = t.size() == 8 && t[2] == QLatin1Char('/') ? Bib::DataCampo(t) : QDate();
        if (!d.isValid())
            falha(de, ate);
        return d;
    }
    void falha(int de, int ate)
    {
        // Only the first bad field is reported, and none once erro has spoken for the line; a
        // shifted line would otherwise fill the message file with its later fields.
        if (ok_)
            erro(QStringLiteral("Linha %1 com campo inválido (posições %2-%3)").arg(n_).arg(de).arg(ate));
    }
    void erro(const QString& texto)
    {
        msg_.linha(texto);
        ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    const QString& l_;
    int n_;
    ArquivoMensagens& msg_;
    bool ok_ = true;
};

// Spreads units over the send rows and updates qtbaixa in the vector. A sale fills from the first
// row: with 8 of 10 and 0 of 5 written off, 4 units become 2 and 2. A return walks from the last:
// with 10 and 2 written off, 3 units take 2 from the second row, then 1 from the first. What finds
// no room stays in sobra, and the parts that did fit remain applied, so the caller has to test it.
std::vector<ParcelaEnvio> reparte(std::vector<EnvioEvento>& envios, int qtde, int& sobra, bool devolve)
{
    std::vector<ParcelaEnvio> partes;
    sobra = qtde;
    const int n = int(envios.size());
    for (int k = 0; k < n && sobra > 0; ++k) {
        const int i = devolve ? n - 1 - k : k;
        EnvioEvento& e = envios[size_t(i)];
        const int cabe = devolve ? e.qtbaixa : e.qtde - e.qtbaixa;
        const int toma = std::min(cabe, sobra);
        // A row with no room, or with more written off than sent, gives zero or less and must not
        // produce a part.
        if (toma <= 0)
            continue;
        e.qtbaixa += devolve ? -toma : toma;
        sobra -= toma;
        partes.push_back({i, toma});
    }
    return partes;
}

// The value of a line shared over its parts in cents, the first taking the remainder.
std::vector<qint64> valoresDasPartes(qint64 total, int qtde, const std::vector<ParcelaEnvio>& partes)
{
    // Integer division drops fractions, and the first part makes up the difference so that the
    // parts add up to the line. For 1000 cents over 3 units in parts of 1 and 2: 333 and 666 make
    // 999, so the first becomes 334.
    std::vector<qint64> v;
    qint64 soma = 0;
    for (const ParcelaEnvio& p : partes) {
        v.push_back(qtde == 0 ? 0 : total * p.qtde / qtde);
        soma += v.back();
    }
    // With no parts there is no front element to correct.
    if (!v.empty())
        v.front() += total - soma;
    return v;
}

// The send rows a statement answers (nreg, nbook, qtde, qtbaixa, nf).
std::vector<EnvioEvento> leEnvios(QSqlQuery& q)
{
    // Columns are read by place, in the order kSqlEnvios selects them. A null qtbaixa or nf reads
    // as 0, and nbook is trimmed because checa uses it as a map key.
    std::vector<EnvioEvento> envios;
    while (q.next())
        envios.push_back({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toInt(),
                          q.value(3).toInt(), q.value(4).toInt()});
    return envios;
}

// Ends in "and", so a caller has to append a condition; the first two bound values are the event's
// code and the branch.
const char* const kSqlEnvios = "select m.nreg, m.nbook, m.qtde, m.qtbaixa, c.nf from movcli m join ctr c on c.nped = m.nped"
                               " where c.cliforn = ? and c.filial = ? and c.op = 'E' and ";

} // namespace

std::vector<ParcelaEnvio> BaixaEnvios(std::vector<EnvioEvento>& envios, int qtde, int& sobra)
{
    return reparte(envios, qtde, sobra, false);
}

std::vector<ParcelaEnvio> DevolveEnvios(std::vector<EnvioEvento>& envios, int qtde, int& sobra)
{
    return reparte(envios, qtde, sobra, true);
}

int TamanhoRegistroVD(const QString& linha)
{
    // No prefix here begins another, so the order of the entries is free. -1 accepts a line of
    // whatever length, and the 0 returned at the end marks an unknown prefix, which checa refuses.
    static const std::pair<const char*, int> kTamanhos[] = {
        {"CTR", 74}, {"CLI", 65}, {"FOR", 65}, {"FIN", 104}, {"FIM", -1}, {"CF", 447}, {"CX", 91}, {"NF", 137}};
    for (const auto& [prefixo, tamanho] : kTamanhos)
        if (linha.startsWith(QLatin1String(prefixo)))
            return tamanho;
    return 0;
}

// ----------------------------------------------------------------- the file's operations

struct ItemVD {
    // Number of the line in the file, counted from 1; the writing pass reports it when this record
    // fails.
    int linha = 0;
    bool cli = true;
    QString nbook, di, tpprod;
    // Signed: in an operation "2" a negative quantity is a return.
    int qtde = 0;
    // prlista and vlvenda are in cents, prunit in ten-thousandths; desconto is divided by 10000
    // when written.
    qint64 prlista = 0, prunit = 0, desconto = 0, vlvenda = 0;
};

struct FinVD {
    int linha = 0;
    QString fpg, dc, ndocto, complemento, descricao;
    qint64 valor = 0;
    QDate data;
};

struct CxVD {
    int linha = 0;
    QString fpg, dc, descricao;
    qint64 valor = 0;
    QDate vencto;
};

struct NfVD {
    int linha = 0;
    QString es, cfop, natop, uf, tpnf;
    QDate emissao;
    // Nine adjacent 8-character amounts in cents, in file order; grava writes them by index and
    // passes over 2 and 4.
    qint64 valores[9] = {};
    std::optional<qint64> totprod, desconto;
};

struct ClienteVD {
    int linha = 0;
    QStringList campos;
    std::optional<qint64> codmun;
};

struct ImportacaoVendas::Operacao {
    int linha = 0;
    int narq = 0;
    QString op, cliforn, tipo, es, usuario, hora, fpg, nf, serie, vendedor;
    int parc = 0;
    QDate data;
    qint64 valor = 0;
    // Set by checa when the operation is already recorded; its remaining lines are then skipped
    // and the writing pass leaves it out.
    bool importada = false;
    std::optional<ClienteVD> cliente;
    std::vector<ItemVD> itens;
    std::vector<FinVD> fins;
    std::vector<CxVD> caixas;
    std::optional<NfVD> nota;

    // A line that gives units back to the sends rather than taking them.
    bool devolve(const ItemVD& i) const
    {
        // "4" and "0" give units back whatever the sign of the quantity. A line of "2" with
        // quantity 0 fits neither this nor baixa, and is written without a link to a send.
        return op == QLatin1String("4") || op == QLatin1String("0") || (op == QLatin1String("2") && i.qtde < 0);
    }
    bool baixa(const ItemVD& i) const { return op == QLatin1String("2") && i.qtde > 0; }
};

ImportacaoVendas::ImportacaoVendas(db::Connection& conexao, const QString& filial, const QString& cgr,
                                   const QString& usuario)
    : c_(conexao), filial_(filial), cgr_(cgr.trimmed()), usuario_(usuario)
{
}

// True while no ctr row has this day, narq and event. The half-open range from midnight to the
// next midnight also matches rows stored with a time of day. The branch is not part of the key.
bool ImportacaoVendas::PedNImportado(const QDate& data, int narq)
{
    return c_.scalar(QStringLiteral("select count(*) from ctr where dtped >= ? and dtped < ? and narq = ? and cgr = ?"),
                     {QDateTime(data, QTime(0, 0)), QDateTime(data.addDays(1), QTime(0, 0)), narq, cgr_})
               .toInt()
        == 0;
}

std::vector<EnvioEvento> ImportacaoVendas::enviosDoProduto(const QString& nbook, bool abertos)
{
    // Open rows for a sale; rows with units written off (open or closed by sales) for a
    // return. Key order; the returns walk them from the end.
    const QString condicao = abertos ? QStringLiteral("(m.baixa is null or m.baixa = '' or m.baixa = ' ')")
                                     : QStringLiteral("(m.baixa is null or m.baixa in ('', ' ', '2')) and m.qtbaixa > 0");
    // The bound values follow the text: event, branch, then product. The order by nreg has to
    // agree with the one in checa, or the two passes would pick different rows.
    return leEnvios(c_.select(QLatin1String(kSqlEnvios) + QStringLiteral("m.nbook = ? and ") + condicao
                                  + QStringLiteral(" order by m.nreg"),
                              {cgr_, filial_, nbook}));
}

QString ImportacaoVendas::usuarioDe(const QString& doArquivo)
{
    // A day file names a handful of users over thousands of operations.
    auto u = usuarios_.constFind(doArquivo);
    // The answer is kept per name, negative ones too. A blank name is not queried, and a name
    // absent from us is replaced by the user running the import.
    if (u == usuarios_.constEnd())
        u = usuarios_.insert(doArquivo, !doArquivo.isEmpty()
                                            && c_.scalar(QStringLiteral("select count(*) from us where nome = ?"), {doArquivo})
                                                       .toInt()
                                                   > 0);
    return *u ? doArquivo : usuario_;
}

bool ImportacaoVendas::checa(const QStringList& linhas, std::vector<Operacao>& ops, ArquivoMensagens& msg)
{
    // The event's send rows, in key order per product; the pass lays the file's sales and
    // returns on them in memory only.
    std::map<QString, std::vector<EnvioEvento>> envios;
    {
        // Rows closed by sales are loaded too, since a return may reopen them; for a sale they
        // simply have no room. One copy serves the whole file, so operations draw on what earlier
        // ones left: a return placed before its sale finds only units sold by then.
        for (const EnvioEvento& e :
             leEnvios(c_.select(QLatin1String(kSqlEnvios)
                                    + QStringLiteral("(m.baixa is null or m.baixa in ('', ' ', '2')) order by m.nbook, m.nreg"),
                                {cgr_, filial_})))
            envios[e.nbook].push_back(e);
    }
    bool ok = true;
    QStringList excedidos, semVenda;
    // Points into ops and is set again after each push_back, so growth of the vector cannot leave
    // it dangling.
    Operacao* atual = nullptr;
    // Starts after the header line, which ImpArqVendas has already tested.
    for (int i = 1; i < linhas.size(); ++i) {
        if (progresso)
            progresso(i);
        const QString& l = linhas[i];
        const int numero = i + 1;
        const int tamanho = TamanhoRegistroVD(l);
        if (tamanho == 0 || (tamanho > 0 && l.size() != tamanho)) {
            msg.linha(QStringLiteral("Linha %1 está com tamanho diferente do esperado").arg(numero));
            ok = false;
            continue;
        }
        LeitorLinha f(l, numero, msg);
        if (l.startsWith(QLatin1String("CTR"))) {
            Operacao o;
            o.linha = numero;
            o.narq = int(f.inteiro(4, 10));
            o.op = f.texto(11, 11);
            o.cliforn = f.texto(12, 19);
            o.tipo = f.texto(20, 20);
            o.es = f.texto(21, 21);
            o.usuario = f.texto(22, 31);
            o.data = f.data(32, 39);
            o.hora = f.texto(40, 44);
            const QString valor = CampoPosicao(l, 45, 52);
            if (o.op == QLatin1String("0")) {
                // A cancellation carries its minus sign; the value runs from it to the end.
                const int sinal = valor.indexOf(QLatin1Char('-'));
                // Only zeros and blanks may stand before the sign: "00-12345" is read as -12345
                // cents, while "10-12345" is refused.
                if (sinal < 0 || !valor.left(sinal).trimmed().remove(QLatin1Char('0')).isEmpty())
                    f.erro(QStringLiteral("Linha %1: cancelamento sem o sinal negativo no valor").arg(numero));
                else if (!Bib::InteiroCampo(valor.mid(sinal), true, &o.valor))
                    f.falha(45, 52);
            } else {
                o.valor = f.inteiro(45, 52);
            }
            o.fpg = f.texto(53, 54);
            o.parc = CampoPosicao(l, 55, 56).trimmed().isEmpty() ? 0 : int(f.inteiro(55, 56));
            o.nf = f.texto(57, 62);
            // The number stays as text but has to be numeric, because grava converts it to an
            // integer; this call is made only for its check.
            if (!o.nf.isEmpty())
                f.inteiro(57, 62);
            o.serie = f.texto(63, 64);
            o.vendedor = f.texto(65, 74);
            // A refused header leaves no current operation, so the lines that belong to it are not
            // attached to the previous one.
            if (!f.ok()) {
                ok = false;
                atual = nullptr;
                continue;
            }
            o.importada = !PedNImportado(o.data, o.narq);
            ops.push_back(o);
            atual = &ops.back();
            continue;
        }
        if (l.startsWith(QLatin1String("FIM")))
            continue;
        if (!atual) {
            // After an earlier problem the orphan lines are refused silently; reporting them would
            // repeat one cause many times.
            if (ok)
                msg.linha(QStringLiteral("Linha %1 fora de uma operação").arg(numero));
            ok = false;
            continue;
        }
        // The sends read from the database already reflect this operation; laying its items on
        // them again would count the units twice.
        if (atual->importada)
            continue;
        if (l.startsWith(QLatin1String("CF"))) {
            ClienteVD cl;
            cl.linha = numero;
            for (const CampoCliente& c : kCamposCliente)
                cl.campos << f.texto(c.de, c.ate).left(c.largura);
            // Reduced to digits, like the stored value below, so that punctuation alone does not
            // make two documents differ.
            cl.campos[kCampoCgc] = SoDigitos(cl.campos[kCampoCgc]);
            cl.codmun = f.opcional(441, 447);
            if (atual->cliforn != QLatin1String(kConsumidor)) {
                const QString erro = parties::ErroDocumentosParte(cl.campos[kCampoFJ], cl.campos[kCampoCgc],
                                                                  cl.campos[kCampoEstado], cl.campos[kCampoInscr]);
                if (!erro.isEmpty())
                    f.erro(QStringLiteral("Linha %1: %2").arg(numero).arg(erro));
                const QVariant guardado =
                    c_.scalar(QStringLiteral("select cgc from cliforn where codigo = ? and tipo = ?"),
                              {atual->cliforn, atual->tipo});
                const QString doc = SoDigitos(guardado.toString());
                // A conflict needs both documents present: a new customer, or one with no document
                // on either side, passes.
                if (!doc.isEmpty() && !cl.campos[kCampoCgc].isEmpty() && doc != cl.campos[kCampoCgc])
                    f.erro(QStringLiteral("Cliente %1 já cadastrado com outro CPF/CNPJ").arg(atual->cliforn));
            }
            atual->cliente = cl;
        } else if (l.startsWith(QLatin1String("CLI")) || l.startsWith(QLatin1String("FOR"))) {
            ItemVD it;
            it.linha = numero;
            it.cli = l.startsWith(QLatin1String("CLI"));
            it.nbook = f.texto(4, 9).remove(QLatin1Char(' '));
            it.di = f.texto(10, 10);
            it.tpprod = f.texto(11, 13);
            it.qtde = int(f.inteiro(22, 25, true));
            it.prlista = f.inteiro(26, 35);
            it.prunit = f.inteiro(36, 45);
            it.desconto = f.inteiro(46, 55);
            it.vlvenda = f.inteiro(56, 65);
            // Lines of the FOR kind and operations that neither take nor return units leave the
            // sends alone, and so does a line with a bad field, whose quantity can't be relied on.
            if (f.ok() && it.cli && (atual->baixa(it) || atual->devolve(it))) {
                auto e = envios.find(it.nbook);
                if (e == envios.end()) {
                    msg.linha(it.nbook + QStringLiteral(" - Produto vendido sem envio pro evento/congresso"));
                    ok = false;
                } else {
                    int sobra = 0;
                    if (atual->baixa(it)) {
                        BaixaEnvios(e->second, it.qtde, sobra);
                        // Collected once per product and reported after the loop, however many
                        // lines exceed the sends.
                        if (sobra > 0 && !excedidos.contains(it.nbook))
                            excedidos << it.nbook;
                    } else {
                        DevolveEnvios(e->second, std::abs(it.qtde), sobra);
                        if (sobra > 0 && !semVenda.contains(it.nbook))
                            semVenda << it.nbook;
                    }
                }
            }
            atual->itens.push_back(it);
        } else if (l.startsWith(QLatin1String("FIN"))) {
            // The values follow the order of the struct's fields, not of the positions in the
            // line; a change to FinVD must be repeated here.
            FinVD fin{numero, f.texto(4, 5), f.texto(6, 6), f.texto(18, 33), f.texto(34, 37), f.texto(38, 87),
                      f.inteiro(7, 14), f.data(88, 95)};
            atual->fins.push_back(fin);
        } else if (l.startsWith(QLatin1String("CX"))) {
            CxVD cx{numero, f.texto(3, 4), f.texto(5, 5), f.texto(34, 83), f.inteiro(26, 33), f.data(84, 91)};
            atual->caixas.push_back(cx);
        } else if (l.startsWith(QLatin1String("NF"))) {
            NfVD nf;
            nf.linha = numero;
            nf.es = f.texto(3, 3);
            nf.emissao = f.data(4, 11);
            nf.cfop = f.texto(12, 15);
            nf.natop = f.texto(16, 45);
            nf.uf = f.texto(46, 47);
            // The fields run without gaps from 48-55 for k = 0 to 112-119 for k = 8, right before
            // totprod at 120.
            for (int k = 0; k < 9; ++k)
                nf.valores[k] = f.inteiro(48 + 8 * k, 55 + 8 * k);
            nf.totprod = f.opcional(120, 127);
            nf.desconto = f.opcional(128, 135);
            nf.tpnf = f.texto(136, 137);
            atual->nota = nf;
        }
        ok = ok && f.ok();
    }
    for (const QString& p : excedidos)
        msg.linha(p + QStringLiteral(" - Qtde Vendida maior que a enviada"));
    for (const QString& p : semVenda)
        msg.linha(p + QStringLiteral(" - Qtde devolvida maior que a vendida"));
    // The two lists do not clear ok when they are filled, so they are tested here as well.
    return ok && excedidos.isEmpty() && semVenda.isEmpty();
}

// The header and the existence of a send are tested before the message file is created, so those
// two refusals leave none behind. A database failure while writing ends the run at that operation;
// the ones before it stay committed.
RetornoVendas ImportacaoVendas::ImpArqVendas(const QString& caminho, const QStringList& linhas)
{
    RetornoVendas r;
    if (linhas.isEmpty() || !linhas.first().startsWith(QLatin1String("VD"))) {
        r.situacao = SituacaoVendas::NaoVD;
        return r;
    }
    if (c_.scalar(QStringLiteral("select count(*) from ctr where cliforn = ? and filial = ? and op = 'E'"),
                  {cgr_, filial_})
            .toInt()
        == 0) {
        r.situacao = SituacaoVendas::SemEnvios;
        return r;
    }
    ArquivoMensagens msg;
    if (!msg.cria(caminho, QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO DE VENDAS "))) {
        r.situacao = SituacaoVendas::SemMensagens;
        return r;
    }
    if (fase)
        fase(QStringLiteral("Checagem do arquivo"), int(linhas.size()) - 1);
    std::vector<Operacao> ops;
    // A line opens at most one operation, so this reserve covers the whole file.
    ops.reserve(size_t(linhas.size()));
    if (!checa(linhas, ops, msg)) {
        msg.fecha();
        r.situacao = SituacaoVendas::ComProblemas;
        r.arquivoMensagens = msg.nome();
        return r;
    }
    // The check found nothing to report, so the message file goes before the writing starts.
    msg.remove();
    if (fase)
        fase(QStringLiteral("Importação dos dados"), int(linhas.size()) - 1);
    for (const Operacao& o : ops) {
        if (o.importada)
            continue;
        if (progresso)
            progresso(o.linha - 1);
        // Handed over by reference and moved along by grava and gravaItens, so the catch blocks
        // can name the line being written rather than the operation's header.
        int linhaAtual = o.linha;
        try {
            grava(o, linhaAtual);
        } catch (const db::DbError& e) {
            r.situacao = SituacaoVendas::FalhaNaLinha;
            r.linha = linhaAtual;
            r.erro = e.messageWithDetail();
            return r;
        } catch (const std::exception& e) {
            r.situacao = SituacaoVendas::FalhaNaLinha;
            r.linha = linhaAtual;
            r.erro = QString::fromUtf8(e.what());
            return r;
        }
    }
    r.importadas = int(std::count_if(ops.begin(), ops.end(), [](const Operacao& o) { return !o.importada; }));
    // Reached only when no operation failed; after a failure the file stays in place for another
    // run.
    QFile::remove(caminho);
    return r;
}

void ImportacaoVendas::grava(const Operacao& o, int& linhaAtual)
{
    db::Transaction t(c_);
    // The event's registry row is held for the operation, so two workstations
    // importing the same file record each operation once.
    c_.exec(QStringLiteral("update cliforn set ativo = ativo where codigo = ? and tipo = 'C'"), {cgr_});
    // Has to come after the update above: tested before it, two workstations could both find the
    // operation absent. The result from checa may be old by now.
    if (!PedNImportado(o.data, o.narq)) {
        t.commit();
        return;
    }
    // This number ties together the rows written below in the item, financial, cash and invoice
    // tables.
    const int nped = int(Bib::ProximoRegistro(c_, QStringLiteral("CTR"), QStringLiteral("NPED")));
    const bool venda = o.op == QLatin1String("2");
    // Decides which header columns are filled: seller and cash desk for all three operations,
    // payment form and instalments for a sale only, null otherwise.
    const bool comercial = venda || o.op == QLatin1String("4") || o.op == QLatin1String("0");
    const QDateTime momento(o.data, QTime(0, 0));
    const QVariant nf = o.nf.isEmpty() ? QVariant() : QVariant(o.nf.toInt());
    // The series follows the invoice number: without a number it is stored as null, even if the
    // file gave one.
    const QVariant serie = o.nf.isEmpty() ? QVariant() : QVariant(o.serie);
    c_.exec(QStringLiteral("insert into ctr (nped, cgr, narq, filial, op, cliforn, tipo, es, usuario, dtped, dt_docto,"
                           " hora, vlped, vendedor, caixa, fpg, parc, nf, tpnf, serie)"
                           " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {nped, cgr_, o.narq, filial_, o.op, o.cliforn, o.tipo, o.es, usuarioDe(o.usuario), momento, momento,
             o.hora, centavos(o.valor), comercial ? QVariant(o.vendedor) : QVariant(),
             comercial ? QVariant(QStringLiteral("9")) : QVariant(), venda ? QVariant(o.fpg) : QVariant(),
             venda ? QVariant(o.parc) : QVariant(), nf, o.nf.isEmpty() ? QVariant() : QVariant(QStringLiteral("CF")),
             serie});
    if (o.cliente) {
        linhaAtual = o.cliente->linha;
        gravaCliente(o);
    }
    gravaItens(o, nped, linhaAtual);
    for (const FinVD& f : o.fins) {
        linhaAtual = f.linha;
        const QVariant conta = c_.scalar(QStringLiteral("select conta from fpg where codigo = ?"), {f.fpg});
        // The file has one date and one amount per entry, so payment and due columns receive the
        // same values. The ret column is 0 for the form "BR" and null for the others.
        c_.exec(QStringLiteral("insert into movfin (nped, filial, conta, dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto,"
                               " vlvencto, baixa, ndocto, compl, descricao, nf, serie, ccusto, cliforn, tipo, rem, ret,"
                               " caixa, cgr) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, '9', ?)"),
                {nped, filial_, conta, o.data, f.data, f.data, f.fpg, f.dc, centavos(f.valor), centavos(f.valor),
                 f.ndocto, f.complemento, f.descricao, nf, serie, sales::CentroCusto(o.tipo == QLatin1String("C")),
                 o.cliforn, o.tipo, f.fpg == QLatin1String("BR") ? QVariant(0) : QVariant(), cgr_});
    }
    for (const CxVD& x : o.caixas) {
        linhaAtual = x.linha;
        // Without an invoice number the operation's own number serves as document number.
        c_.exec(QStringLiteral("insert into caixa (nped, filial, dc, data, dtvencto, fpg, descricao, ndocto, nf, valor,"
                               " cliforn, caixa, cgr) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '9', ?)"),
                {nped, filial_, x.dc, momento, x.vencto, x.fpg, x.descricao,
                 o.nf.isEmpty() ? QString::number(nped) : o.nf, nf, centavos(x.valor), o.cliforn, cgr_});
    }
    if (o.nota) {
        const NfVD& n = *o.nota;
        linhaAtual = n.linha;
        // Created when missing, then updated: two runs never leave two rows.
        if (c_.exec(QStringLiteral("insert into nfiscal (nped) values (?) on conflict (nped) do nothing"), {nped}) > 0)
            c_.exec(QStringLiteral("update nfiscal set es = ?, dtemissao = ?, filial = ?, caixa = '9', serie = ?"
                                   " where nped = ?"),
                    {n.es, n.emissao, filial_, serie, nped});
        // The first item decides for the whole operation, as it does for the table in gravaItens;
        // with no items it counts as a customer's.
        const bool cli = o.itens.empty() || o.itens.front().cli;
        QVariantList v{nf, n.cfop, n.natop, cli ? QStringLiteral("CL") : QStringLiteral("FF"), cli, o.cliforn, n.uf};
        // The rate and the IPI base have no column in the invoice rows.
        for (int k : {0, 1, 3, 5, 6, 7, 8})
            v << centavos(n.valores[k]);
        // Optional columns enter the statement at %1, after vlacess, and their values are appended
        // at the same point of the list. Moving one without the other would shift the values after
        // them.
        QString extra;
        if (n.totprod) {
            extra += QStringLiteral(", totprod = ?");
            v << centavos(*n.totprod);
        }
        if (n.desconto) {
            extra += QStringLiteral(", desconto = ?");
            v << centavos(*n.desconto);
        }
        v << (n.tpnf.isEmpty() ? QStringLiteral("CF") : n.tpnf) << o.data << nped;
        c_.exec(QStringLiteral("update nfiscal set nf = ?, codfiscal = ?, natop = ?, tipocf = ?, nossanf = ?, cliforn = ?,"
                               " uf = ?, vlcontabil = ?, baseicms = ?, impicms = ?, impipi = ?,"
                               " vlfrete = ?, vlseg = ?, vlacess = ?%1, tpnf = ?, dtcad = ? where nped = ?")
                    .arg(extra),
                v);
    }
    t.commit();
}

void ImportacaoVendas::gravaCliente(const Operacao& o)
{
    if (o.cliforn == QLatin1String(kConsumidor) || o.cliforn.isEmpty())
        return;
    const ClienteVD& cl = *o.cliente;
    // Read again inside the transaction, because an earlier operation of this same file may have
    // created the customer since the check.
    const QVariant guardado =
        c_.scalar(QStringLiteral("select cgc from cliforn where codigo = ? and tipo = ?"), {o.cliforn, o.tipo});
    QVariantList v;
    for (const QString& campo : cl.campos)
        v << campo;
    v << (cl.codmun ? QVariant(*cl.codmun) : QVariant());
    if (!guardado.isValid()) {
        QStringList colunas;
        for (const CampoCliente& c : kCamposCliente)
            colunas << QLatin1String(c.coluna);
        v << o.cliforn << o.tipo;
        // One mark per table column, then codmun, codigo and tipo: 18 and 3, matching the 21
        // values in v.
        c_.exec(QStringLiteral("insert into cliforn (%1, codmun, codigo, tipo, ativo, tipo_cli)"
                               " values (%2?, ?, ?, 'S', 'V')")
                    .arg(colunas.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(colunas.size())),
                v);
        return;
    }
    const QString doc = SoDigitos(guardado.toString());
    // Two operations can bring the same new code with different documents: checa passes both, as
    // neither is stored yet, and the second stops here.
    if (!doc.isEmpty() && !cl.campos[kCampoCgc].isEmpty() && doc != cl.campos[kCampoCgc])
        throw std::runtime_error(
            QStringLiteral("Cliente %1 já cadastrado com outro CPF/CNPJ").arg(o.cliforn).toStdString());
    // A known customer of the same document only gets what its row lacks.
    QStringList sets;
    // The text takes one value per column, in the order of the table, so v serves this update and
    // the insert alike. A filled column keeps its content even when the file differs.
    for (const CampoCliente& c : kCamposCliente)
        sets << QStringLiteral("%1 = case when %1 is null or trim(%1) = '' then ? else %1 end").arg(QLatin1String(c.coluna));
    sets << QStringLiteral("codmun = coalesce(codmun, ?)");
    v << o.cliforn << o.tipo;
    c_.exec(QStringLiteral("update cliforn set %1 where codigo = ? and tipo = ?").arg(sets.join(QStringLiteral(", "))), v);
}

void ImportacaoVendas::gravaItens(const Operacao& o, int nped, int& linhaAtual)
{
    // Movements are gathered over the items and applied in one call at the end, inside the
    // caller's transaction.
    sales::EstoqueLancamento estoque;
    const QString sqlItem = QStringLiteral(
        "insert into %1 (nped, filial, nbook, di, tpprod, qtde, prcusto, qtbaixa, prlista, prunit, desconto, vlvenda,"
        " op, es, opant, nregant, nf_ant) values (?, ?, ?, ?, ?, ?, (select prcusto from livros where nbook = ?), 0,"
        " ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // One table for the whole operation, chosen by its first item.
    const QString tabela = o.itens.empty() || o.itens.front().cli ? QStringLiteral("movcli") : QStringLiteral("movfor");
    const QString insere = sqlItem.arg(tabela);
    for (const ItemVD& it : o.itens) {
        linhaAtual = it.linha;
        const auto linha = [&](int qtde, qint64 valor, const QVariant& opant, const QVariant& nregant,
                               const QVariant& nfAnt) {
            // The product is bound twice, the second time for the subquery that fetches its
            // current cost.
            c_.exec(insere, {nped, filial_, it.nbook, it.di, it.tpprod, qtde, it.nbook, centavos(it.prlista),
                             decimosMilesimos(it.prunit), it.desconto / 10000.0, centavos(valor), o.op, o.es, opant,
                             nregant, nfAnt});
        };
        // Other lines become a single row with their own quantity and no reference to a send.
        const bool vinculada = it.cli && (o.baixa(it) || o.devolve(it));
        if (!vinculada) {
            linha(it.qtde, it.vlvenda, QVariant(), QVariant(), QVariant());
            estoque.movimenta(it.nbook, o.op, it.di, it.qtde,
                              sales::MovimentoEstoque(o.op, {}, o.es, it.cli ? QStringLiteral("CL") : QStringLiteral("FF"),
                                                      o.cliforn));
            continue;
        }
        const bool devolve = !o.baixa(it);
        const int unidades = std::abs(it.qtde);
        // Read afresh for each item, so that two lines of the same product see what the first has
        // already written off.
        std::vector<EnvioEvento> envios = enviosDoProduto(it.nbook, !devolve);
        int sobra = 0;
        const std::vector<ParcelaEnvio> partes =
            devolve ? DevolveEnvios(envios, unidades, sobra) : BaixaEnvios(envios, unidades, sobra);
        // The check passed earlier, but the sends may have changed since; throwing here keeps the
        // operation from being committed with units unaccounted for.
        if (sobra > 0)
            throw std::runtime_error(QStringLiteral("Envios do produto %1 insuficientes").arg(it.nbook).toStdString());
        const std::vector<qint64> valores = valoresDasPartes(it.vlvenda, unidades, partes);
        // The distribution works on positive units and the rows get the sign back: -3 in a sale
        // spread as 2 and 1 is written as -2 and -1.
        const int sinal = it.qtde < 0 ? -1 : 1;
        for (size_t k = 0; k < partes.size(); ++k) {
            const EnvioEvento& e = envios[size_t(partes[k].indice)];
            const int n = partes[k].qtde;
            // Clearing baixa reopens a send that sales had closed, so later sales can draw on it
            // again.
            if (devolve)
                c_.exec(QStringLiteral("update movcli set qtbaixa = qtbaixa - ?, baixa = null where nreg = ?"), {n, e.nreg});
            else
                c_.exec(QStringLiteral("update movcli set qtbaixa = coalesce(qtbaixa, 0) + ?, baixa = case when"
                                       " coalesce(qtbaixa, 0) + ? >= qtde then '2' else baixa end where nreg = ?"),
                        {n, n, e.nreg});
            // One row per part, each naming the send it drew on; a line spread over two sends
            // leaves two rows whose values add up to the line's.
            linha(sinal * n, valores[k], QStringLiteral("E"), e.nreg, e.nf > 0 ? QVariant(e.nf) : QVariant());
        }
        // A sale counts its signed quantity against the sends; a return or cancellation
        // the units it gives back.
        estoque.movimenta(it.nbook, o.op, it.di, o.op == QLatin1String("2") ? it.qtde : unidades,
                          sales::MovimentoEstoque(o.op, QStringLiteral("E"), o.es, QStringLiteral("CL"), o.cliforn));
    }
    estoque.aplica(c_, filial_);
}

} // namespace nvx::consignment
