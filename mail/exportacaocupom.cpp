// The coupon registers file "VCX": the counter's fiscal register rows R01 to R07 not
// yet exported, written under the database's named lock of this export so that two
// workstations never take the same rows.
#include "mail/arquivoexportacao.h"
#include "mail/geradoresexportacao.h"
#include "mail/camposlidos.h"
#include "mail/linhaexportacao.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/forwardreader.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <cmath>
#include <iterator>
#include <optional>

namespace nvx::mail {

namespace {

// The advisory-lock key of this export on the server engine (any workstation, one key).
constexpr int kClasseExportacao = 0x4E564358; // "NVCX"
constexpr int kChaveCupom = 7;

// The export's one transaction and its named lock, both held until the commit that
// follows the rename: on the server engine a transaction-level advisory lock, on the
// file engine the writer lock the transaction takes.
class TravaCupom {
public:
    explicit TravaCupom(db::Connection& c)
    {
        try {
            transacao_.emplace(c);
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbError::Kind::Locked)
                throw;
            return;
        }
        tomada_ = c.backend() != db::Backend::PostgreSQL
                  || c.scalar(QStringLiteral("select pg_try_advisory_xact_lock(?, ?)"), {kClasseExportacao, kChaveCupom})
                         .toBool();
        if (!tomada_)
            transacao_.reset();
    }
    bool tomada() const { return tomada_; }
    // The export went through: what it marked is kept.
    void conclui() { transacao_->commit(); }

private:
    std::optional<db::Transaction> transacao_;
    bool tomada_ = false;
};

const char* const kTabelasCupom[] = {"R02", "R03", "R04", "R05", "R06", "R07"};

// The key order in which each table's rows are written.
const char* ordemCupom(const QString& tabela)
{
    static const QHash<QString, const char*> ordens = {
        {QStringLiteral("R02"), "filial, nfabricacao, crz"},
        {QStringLiteral("R03"), "filial, numerodefabricacao, crz, totalizadorparcial"},
        {QStringLiteral("R04"), "filial, numerodefabricacao, nped"},
        {QStringLiteral("R05"), "filial, numerodefabricacao, nped, nitem"},
        {QStringLiteral("R06"), "filial, numerodefabricacao, coo"},
        {QStringLiteral("R07"), "filial, numerodefabricacao, nreg"}};
    return ordens.value(tabela);
}

// The columns of the current row, as the lines take them.
class LinhaCupom {
public:
    explicit LinhaCupom(const CamposLidos& q) : q_(q) {}
    QString t(const char* nome) { return q_.texto(nome); }
    qint64 n(const char* nome) { return q_.inteiro(nome); }
    // Zero-filled to `largura` before the pattern lays it out.
    QString z(const char* nome, int largura) { return ZerosTexto(n(nome), largura); }
    // Value × 100 in whole cents, zero-filled; a null amount is zero.
    qint64 centavos(const char* nome) { return Centesimos(q_.moeda(nome)); }
    QString c(const char* nome, int largura) { return ZerosTexto(centavos(nome), largura); }
    double real(const char* nome) { return q_.real(nome); }
    // A date as `formato`; eight blanks for none.
    QString d(const char* nome, QStringView formato = u"dd/MM/yy")
    {
        const QDate data = q_.data(nome);
        return data.isValid() ? TextoData(data, formato) : QString(8, QLatin1Char(' '));
    }

private:
    const CamposLidos& q_;
};

// The fields every register line but R01 and R02 starts with, then `resto`.
std::vector<ValorPadrao> comunsCupom(LinhaCupom& r, const QString& fd, std::initializer_list<ValorPadrao> resto)
{
    std::vector<ValorPadrao> v{{"vFilialDest", fd},
                               {"Caixa", r.t("CAIXA")},
                               {"NumeroDeFabricacao", r.t("NUMERODEFABRICACAO")},
                               {"MFAdicional", r.t("MFADICIONAL")},
                               {"ModeloDoECF", r.t("MODELODOECF")},
                               {"NUMERODOUSUARIO", r.t("NUMERODOUSUARIO")}};
    v.insert(v.end(), resto);
    return v;
}

// The order of a coupon's line, or the cash register of the others, in a refusal.
LinhaExportacao donoCupom(const QString& registro, LinhaCupom& r, bool pedido)
{
    return pedido ? LinhaExportacao(registro, r.n("NPED")) : LinhaExportacao(registro, "caixa", r.t("CAIXA"));
}

QString linhaR01(LinhaCupom& r, const QString& fd)
{
    const LinhaExportacao dono = donoCupom(QStringLiteral("R01"), r, false);
    return LinhaDoPadrao(
        "R01%-3s%-2s%-20s%-1s%-7s%-20s%-20s%-10s%-8s%-6s%3s%14s%-14s%14s%-14s%14s%-40s%-40s%-10s%-32s%-4s",
        {{"vFilialDest", fd},
         {"Caixa", r.t("CAIXA")},
         {"NumeroDeFabricacao", r.t("NUMERODEFABRICACAO")},
         {"MFAdicional", r.t("MFADICIONAL")},
         {"TipoDeECF", r.t("TIPODEECF")},
         {"MarcaDoECF", r.t("MARCADOECF")},
         {"ModeloDoECF", r.t("MODELODOECF")},
         {"VersaoDoSB", r.t("VERSAODOSB")},
         {"DataDeInstalacaoDoSB", r.t("DATADEINSTALACAODOSB")},
         {"HorarioDeInstalacaoDoSB", r.t("HORARIODEINSTALACAODOSB")},
         {"NumeroSequencialDoECF", r.z("NUMEROSEQUENCIALDOECF", 3), true},
         {"CNPJdoUsuario", r.t("CNPJDOUSUARIO")},
         {"IEdoUsuario", r.t("IEDOUSUARIO")},
         {"CNPJdaDesenvolvedora", r.t("CNPJDADESENVOLVEDORA")},
         {"IEdaDesenvolvedora", r.t("IEDADESENVOLVEDORA")},
         {"IMdaDesenvolvedora", r.t("IMDADESENVOLVEDORA")},
         {"DenominacaoDaEmpresaDesenvolvedora", r.t("DENOMINACAODAEMPRESADESENVOLVEDORA")},
         {"NomeDoPAFECF", r.t("NOMEDOPAFECF")},
         {"VersaoDoPAFECF", r.t("VERSAODOPAFECF")},
         {"MD5PAFECF", r.t("MD5PAFECF")},
         {"VersaoDaERPAFECF", r.t("VERSAODAERPAFECF")}},
        dono);
}

QString linhaCupom(const QString& tabela, LinhaCupom& r, const QString& fd)
{
    if (tabela == QLatin1String("R02")) {
        const LinhaExportacao dono = donoCupom(tabela, r, false);
        return LinhaDoPadrao("R02%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%6s%8s%8s%6s%14s%-1s%-8s%-10s%-6s",
                             {{"vFilialDest", fd},
                              {"Caixa", r.t("CAIXA")},
                              {"NFabricacao", r.t("NFABRICACAO")},
                              {"MFAdicional", r.t("MFADICIONAL")},
                              {"ModECF", r.t("MODECF")},
                              {"NUSUARIO", r.t("NUSUARIO")},
                              {"CRZ", r.z("CRZ", 6), true},
                              {"COO", r.z("COO", 6), true},
                              {"CRO", r.z("CRO", 6), true},
                              {"DtMov", r.d("DTMOV", u"yyyyMMdd")},
                              {"DtEmissao", r.d("DTEMISSAO", u"yyyyMMdd")},
                              {"HEmissao", r.t("HEMISSAO")},
                              {"VdBrutaDiaria", r.c("VDBRUTADIARIA", 14), true},
                              {"ParamDescISSQN", r.t("PARAMDESCISSQN")},
                              {"DATA", r.d("DATA")},
                              {"GT", r.c("GT", 1), true},
                              {"COO_INICIAL", QString::number(r.n("COO_INICIAL")), true}},
                             dono);
    }
    if (tabela == QLatin1String("R03")) {
        const LinhaExportacao dono = donoCupom(tabela, r, false);
        return LinhaDoPadrao("R03%-3s%-2s%-20s%-1s%-20s%2s%6s%-7s%13s%8s",
                             comunsCupom(r, fd, {{"CRZ", r.z("CRZ", 6), true},
                                                 {"TotalizadorParcial", r.t("TOTALIZADORPARCIAL")},
                                                 {"ValorAcumulado", r.c("VALORACUMULADO", 13), true},
                                                 {"DATA", r.d("DATA")}}),
                             dono);
    }
    if (tabela == QLatin1String("R04")) {
        const LinhaExportacao dono = donoCupom(tabela, r, true);
        return LinhaDoPadrao("R04%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%8s%14s%13s%1s%-40s%14s%8s%5s%7s",
                             comunsCupom(r, fd, {{"CCF", r.z("CCF", 6), true},
                                                 {"NF", r.z("NF", 6), true},
                                                 {"DTPED", r.d("DTPED", u"yyyyMMdd")},
                                                 {"VLPED", r.c("VLPED", 14), true},
                                                 {"DESCONTO", r.c("DESCONTO", 13), true},
                                                 {"CANC", r.t("CANC")},
                                                 {"NOMECLI", r.t("NOMECLI")},
                                                 {"CPFCNPJCLI", r.t("CPFCNPJCLI").rightJustified(14, QLatin1Char('0')), true},
                                                 {"DATA", r.d("DATA")},
                                                 {"HORA", r.t("HORA")},
                                                 {"NPED", r.z("NPED", 7), true}}),
                             dono);
    }
    if (tabela == QLatin1String("R05")) {
        // Laid out field by field: each line takes its own row's partial totalizer.
        LinhaExportacao l = donoCupom(tabela, r, true);
        l.tipo(QStringLiteral("R05"))
            .texto("vFilialDest", fd, 3)
            .texto("Caixa", r.t("CAIXA"), 2)
            .texto("NumeroDeFabricacao", r.t("NUMERODEFABRICACAO"), 20)
            .texto("MFAdicional", r.t("MFADICIONAL"), 1)
            .texto("ModeloDoECF", r.t("MODELODOECF"), 20)
            .textoDireita("NUMERODOUSUARIO", r.t("NUMERODOUSUARIO"), 2)
            .zeros("NF", r.n("NF"), 6)
            .zeros("CCF", r.n("CCF"), 6)
            .texto("CODIGO", r.t("CODIGO"), 14)
            .texto("DESCRICAO", r.t("DESCRICAO"), 50)
            .zeros("QTDE", qint64(std::llround(r.real("QTDE"))), 7)
            .tipo(QStringLiteral("UN "))
            .zeros("VLUNIT", r.centavos("VLUNIT"), 8)
            .zeros("DESCITEM", r.centavos("DESCITEM"), 8)
            .zeros("VLVENDA", r.centavos("VLVENDA"), 8)
            .texto("TOTALIZADORPARCIAL", r.t("TOTALIZADORPARCIAL"), 7)
            .texto("CANC", r.t("CANC"), 1)
            .tipo(r.d("DATA"))
            .zeros("NPED", r.n("NPED"), 7)
            .zeros("NITEM", r.n("NITEM"), 3);
        return l.linha();
    }
    if (tabela == QLatin1String("R06")) {
        const LinhaExportacao dono = donoCupom(tabela, r, false);
        return LinhaDoPadrao("R06%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%6s%4s%-2s%8s%6s%8s",
                             comunsCupom(r, fd, {{"COO", r.z("COO", 6), true},
                                                 {"GNF", r.z("GNF", 6), true},
                                                 {"GRG", r.z("GRG", 6), true},
                                                 {"CDC", r.z("CDC", 4), true},
                                                 {"denominacao", r.t("DENOMINACAO")},
                                                 {"DataFinalDeEmissao", r.d("DATAFINALDEEMISSAO", u"yyyyMMdd")},
                                                 {"HoraFinalDeEmissao", r.t("HORAFINALDEEMISSAO")},
                                                 {"DATA", r.d("DATA")}}),
                             dono);
    }
    // R07: each line takes its own row's reversal indicator.
    const LinhaExportacao dono = donoCupom(tabela, r, true);
    return LinhaDoPadrao("R07%-3s%-2s%-20s%-1s%-20s%2s%6s%6s%6s%-15s%8s%1s%8s%8s%1s%7s%7s",
                         comunsCupom(r, fd, {{"NF", r.z("NF", 6), true},
                                             {"CCF", r.z("CCF", 6), true},
                                             {"GNF", r.z("GNF", 6), true},
                                             {"MEIOPGTO", r.t("MEIOPGTO")},
                                             {"VLPGTO", r.c("VLPGTO", 8), true},
                                             {"INDICADORESTORNO", r.t("INDICADORESTORNO")},
                                             {"VLESTORNO", r.c("VLESTORNO", 8), true},
                                             {"DATA", r.d("DATA")},
                                             {"TIPO", r.t("TIPO")},
                                             {"NPED", r.z("NPED", 7), true},
                                             {"NREG", r.z("NREG", 7), true}}),
                         dono);
}

} // namespace

ResultadoExportacao GeraExpVCX(db::Connection& conexao, const QString& caminho, const QString& filialDest,
                               const QDate& hoje, const ProgressoExportacao& progresso)
{
    ResultadoExportacao r;
    TravaCupom trava(conexao);
    if (!trava.tomada()) {
        r.mensagem = QStringLiteral("Outra estação está exportando os registros do cupom fiscal. Aguarde.");
        return r;
    }
    // Each table's rows come one at a time from its own statement, laid out and
    // written as they come; nothing else runs on the connection meanwhile.
    QString linha01;
    try {
        CamposLidos campos;
        LinhaCupom l(campos);
        db::readForward(conexao, QStringLiteral("select * from r01 order by filial, numerodefabricacao limit 1"), {},
                        [&](const db::ForwardRow& linha) {
                            campos.linha(linha);
                            linha01 = linhaR01(l, filialDest);
                        });
    } catch (const ErroLeiaute& e) {
        r.mensagem = e.mensagem();
        return r;
    }
    if (linha01.isNull()) {
        r.mensagem = QStringLiteral("Não existem vendas usando Cupom Fiscal neste período");
        return r;
    }
    ArquivoExportacao arquivo(caminho);
    r.mensagem = arquivo.abre();
    if (!r.mensagem.isEmpty())
        return r;
    const int total = int(std::size(kTabelasCupom));
    arquivo.linha(linha01);
    // The rows this run takes: those at 0, and those at 1 left by a run that stopped.
    // They go to 3 in the export's one transaction, so other workstations see them at
    // 0 until the commit that follows the rename and then at 3, and a run that stops
    // leaves them as they were for the next run. On the server engine each table's
    // rows are marked by the statement that reads them: the rows another workstation
    // adds meanwhile are not among them and wait, at 0, for the next run. On the file
    // engine the writer lock keeps every other workstation out until the commit, and
    // the rows read are marked after the rename.
    const bool servidor = conexao.backend() == db::Backend::PostgreSQL;
    const QString leitura = servidor ? QStringLiteral("with tomadas as (update %1 set stsinc = 3 where stsinc in (0, 1) "
                                                      "returning *) select * from tomadas order by %2")
                                     : QStringLiteral("select * from %1 where stsinc in (0, 1) order by %2");
    try {
        // The rows a table's statement marks are kept and put in order in the
        // server's memory, not in files of its own, until the transaction ends.
        if (servidor)
            conexao.exec(QStringLiteral("set local work_mem = '32MB'"));
        int feitas = 0;
        for (const char* tabela : kTabelasCupom) {
            const QString nome = QLatin1String(tabela);
            CamposLidos campos;
            LinhaCupom l(campos);
            db::readForward(conexao, leitura.arg(nome.toLower(), QLatin1String(ordemCupom(nome))), {},
                            [&](const db::ForwardRow& linha) {
                                campos.linha(linha);
                                arquivo.linha(linhaCupom(nome, l, filialDest));
                            });
            if (progresso)
                progresso(++feitas, total);
        }
    } catch (const ErroLeiaute& e) {
        r.mensagem = e.mensagem();
        return r;
    }
    if (arquivo.linhas() == 1) {
        r.mensagem = QStringLiteral("Não existem registros a serem sincronizados neste período");
        return r;
    }
    const QString cabecalho = QStringLiteral("VCX") + ZerosTexto(arquivo.linhas() + 1, 6)
                              + hoje.toString(QStringLiteral("dd/MM/yy"));
    r.mensagem = arquivo.conclui(cabecalho, QString());
    if (!r.mensagem.isEmpty())
        return r;
    if (!servidor)
        for (const char* tabela : kTabelasCupom)
            conexao.exec(QStringLiteral("update %1 set stsinc = 3 where stsinc in (0, 1)").arg(QLatin1String(tabela)));
    trava.conclui();
    r.gerado = true;
    return r;
}

} // namespace nvx::mail
