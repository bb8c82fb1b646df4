#include "core/sistema/semente.h"
#include "core/sistema/coreschema.h"
#include "core/sistema/municipiospaises.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/versao.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include <QPair>
#include <QSysInfo>

namespace nvx::core {

namespace {

using Valores = QList<QPair<QString, QVariant>>;

// Inserts rows that are missing, with every value bound as a parameter. Table and
// column names are the constants of this file.
class Semeador {
public:
    explicit Semeador(db::Connection& conn) : conn_(conn) {}

    // Inserts `chave` + `resto` unless a row with the values of `chave` is there.
    void insere(const QString& tabela, const Valores& chave, const Valores& resto = {})
    {
        QStringList condicoes;
        QVariantList params;
        for (const auto& [coluna, valor] : chave) {
            condicoes << coluna + QStringLiteral(" = ?");
            params << valor;
        }
        const QString existe =
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tabela, condicoes.join(QStringLiteral(" AND ")));
        if (conn_.scalar(existe, params).toInt() == 0)
            grava(tabela, chave + resto);
    }

    // Inserts the row unless the table has any row (tables of one row).
    void insereSeVazia(const QString& tabela, const Valores& valores)
    {
        if (conn_.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt() == 0)
            grava(tabela, valores);
    }

private:
    void grava(const QString& tabela, const Valores& valores)
    {
        QStringList colunas, marcas;
        QVariantList params;
        for (const auto& [coluna, valor] : valores) {
            colunas << coluna;
            marcas << QStringLiteral("?");
            params << valor;
        }
        conn_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                   params);
    }

    db::Connection& conn_;
};

// The states of Brazil and the code of parties abroad, as the party screens check them.
const char* const Estados[][2] = {
    {"AC", "ACRE"}, {"AL", "ALAGOAS"}, {"AM", "AMAZONAS"}, {"AP", "AMAPÁ"}, {"BA", "BAHIA"}, {"CE", "CEARÁ"},
    {"DF", "DISTRITO FEDERAL"}, {"ES", "ESPÍRITO SANTO"}, {"GO", "GOIÁS"}, {"MA", "MARANHÃO"},
    {"MG", "MINAS GERAIS"}, {"MS", "MATO GROSSO DO SUL"}, {"MT", "MATO GROSSO"}, {"PA", "PARÁ"},
    {"PB", "PARAÍBA"}, {"PE", "PERNAMBUCO"}, {"PI", "PIAUÍ"}, {"PR", "PARANÁ"}, {"RJ", "RIO DE JANEIRO"},
    {"RN", "RIO GRANDE DO NORTE"}, {"RO", "RONDÔNIA"}, {"RR", "RORAIMA"}, {"RS", "RIO GRANDE DO SUL"},
    {"SC", "SANTA CATARINA"}, {"SE", "SERGIPE"}, {"SP", "SÃO PAULO"}, {"TO", "TOCANTINS"}, {"EX", "EXTERIOR"},
};

// NF-e payment means (tPag) and card brands (tBand), with the descriptions of the
// fiscal document model.
const char* const MeiosPagamentoNFe[][2] = {
    {"01", "Dinheiro"}, {"02", "Cheque"}, {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"},
    {"05", "Crédito Loja"}, {"10", "Vale Alimentação"}, {"11", "Vale Refeição"}, {"12", "Vale Presente"},
    {"13", "Vale Combustível"}, {"14", "Duplicata Mercantil"}, {"15", "Boleto Bancário"},
    {"16", "Deposito Bancário"}, {"17", "Pagamento Instantâneo (PIX)"}, {"18", "Transferência Bancária"},
    {"19", "Programa Fidelidade"}, {"90", "Sem Pagamento"}, {"98", "Regime Especial NFF"}, {"99", "Outro"},
};
const char* const BandeirasCartao[][2] = {
    {"01", "Visa"}, {"02", "MasterCard"}, {"03", "AmericanExpress"}, {"04", "Sorocred"}, {"05", "Diners Club"},
    {"06", "Elo"}, {"07", "Hipercard"}, {"08", "Aura"}, {"09", "Cabal"}, {"99", "Outros"},
};

// Product status codes the program itself gives meaning to: used copies ("U", "S"),
// out of print ("X", "D") and promotion ("P"). Other codes are the company's own.
const char* const StatusProduto[][2] = {
    {"D", "ESGOTADO NA EDITORA"}, {"P", "PROMOÇÃO"}, {"S", "SEMINOVO"}, {"U", "USADO"}, {"X", "ESGOTADO"},
};

QString usuarioSuporte()
{
    const QString nome =
        installSettings().value(QStringLiteral("Suporte/Usuario"), QStringLiteral("SUPORTE")).trimmed().toUpper();
    if (nome.isEmpty() || nome.size() > 10)
        throw db::DbError(db::DbError::Kind::Other,
                          QStringLiteral("O nome do usuário de suporte (Suporte/Usuario) deve ter de 1 a 10 caracteres."));
    return nome;
}

void semeia(db::Connection& conn, quint32 nrHD)
{
    Semeador s(conn);
    const QDateTime agora = db::Field::toDateTime(conn.scalar(conn.dialect().serverNowQuery()));
    const QDate hoje = agora.date();

    // The system row: installation code, no instruction file applied yet, catalog
    // package counter at zero; BDATUAL stays empty so that the server offers the first
    // catalog update.
    s.insereSeVazia(QStringLiteral("BASE"),
                    {{QStringLiteral("CODIGO"), installSettings().value(QStringLiteral("Instalacao/Codigo"), QStringLiteral("0"))},
                     {QStringLiteral("ARQSQL"), 0},
                     {QStringLiteral("ULTARQ"), 0},
                     {QStringLiteral("SIMULANFE"), false},
                     {QStringLiteral("AGRUPAFILIAL"), false},
                     {QStringLiteral("PARC_UNICA"), false},
                     {QStringLiteral("CARNE"), false},
                     {QStringLiteral("RETSIMBCGR"), false},
                     {QStringLiteral("IMP_LOCALIZADOR"), false}});

    // The database is at this build's version; checked today.
    s.insere(QStringLiteral("CTRVER"), {{QStringLiteral("CODIGO"), SistemaVersao}},
             {{QStringLiteral("VERSAO"), VersaoPrograma},
              {QStringLiteral("DTVERSAO"), DataBuild},
              {QStringLiteral("DTATUAL"), hoje}});

    // The first branch: its company row and its party row of kind "X".
    s.insere(QStringLiteral("EMPRESA"), {{QStringLiteral("FILIAL"), FilialInicial}},
             {{QStringLiteral("NOME"), QStringLiteral("MATRIZ")},
              {QStringLiteral("NFE"), false},
              {QStringLiteral("NFCE"), false},
              {QStringLiteral("HOMOLOGACAO"), true},
              {QStringLiteral("CONTINGENCIA"), 0},
              {QStringLiteral("CONT_NFCE"), 0},
              {QStringLiteral("MOD_DANFE"), 0},
              {QStringLiteral("PADRAO_DESCRICAO_NFE"), 0},
              {QStringLiteral("ORDEMPED"), QStringLiteral("E")},
              {QStringLiteral("DESCRICAOPED"), QStringLiteral("A")},
              {QStringLiteral("PEDFF"), QStringLiteral("V")},
              {QStringLiteral("VLNF"), QStringLiteral("L")},
              {QStringLiteral("NFCOD"), QStringLiteral("ISBN")},
              {QStringLiteral("FRMPGTO"), QStringLiteral("N")},
              {QStringLiteral("DTINICIO"), hoje}});
    s.insere(QStringLiteral("CLIFORN"), {{QStringLiteral("CODIGO"), FilialInicial}, {QStringLiteral("TIPO"), QStringLiteral("X")}},
             {{QStringLiteral("NOME"), QStringLiteral("MATRIZ")},
              {QStringLiteral("FJ"), QStringLiteral("J")},
              {QStringLiteral("DTCAD"), hoje},
              {QStringLiteral("DTATUAL"), hoje}});

    // This workstation is the server. A cash register number makes the row count as
    // configured, so the first login keeps the server mark.
    s.insere(QStringLiteral("CFG"), {{QStringLiteral("NROHD"), textoNrHD(nrHD)}, {QStringLiteral("FILIAL"), FilialInicial}},
             {{QStringLiteral("HDSERV"), true},
              {QStringLiteral("NCAIXA"), QStringLiteral("01")},
              {QStringLiteral("NOMECOMPUTADOR"), QSysInfo::machineHostName().left(15)},
              {QStringLiteral("TIPO_MENU"), 0},
              {QStringLiteral("ESTILO_MENU"), 0},
              {QStringLiteral("VER_HIST"), false},
              {QStringLiteral("SUPERPREMIUM"), false},
              {QStringLiteral("ESPHERA"), false},
              {QStringLiteral("LARGURABOBINAIMP"), 302},
              {QStringLiteral("MARGEMTOPOIMP"), 2},
              {QStringLiteral("MARGEMFUNDOIMP"), 2},
              {QStringLiteral("MARGEMESQUERDAIMP"), 5},
              {QStringLiteral("MARGEMDIREITAIMP"), 5},
              {QStringLiteral("PAGINACODIMP"), 65001}});

    // The counter's salesperson, so that the first sale can be finished; the shop
    // renames it or adds its own people in the salesperson registry.
    s.insere(QStringLiteral("VENDEDOR"), {{QStringLiteral("CODIGO"), VendedorBalcao}},
             {{QStringLiteral("NOME"), QStringLiteral("BALCÃO")},
              {QStringLiteral("ATIVO"), true},
              {QStringLiteral("FILIAL"), FilialInicial},
              {QStringLiteral("COMISSAO"), 0.0},
              {QStringLiteral("TPCOMISSAO"), 0}});

    // The consumer, party of every counter sale, sold by the counter.
    s.insere(QStringLiteral("CLIFORN"), {{QStringLiteral("CODIGO"), CodigoConsumidor}, {QStringLiteral("TIPO"), QStringLiteral("C")}},
             {{QStringLiteral("NOME"), QStringLiteral("CONSUMIDOR")},
              {QStringLiteral("VENDEDOR"), VendedorBalcao},
              {QStringLiteral("FJ"), QStringLiteral("F")},
              {QStringLiteral("ATIVO"), QStringLiteral("S")},
              {QStringLiteral("ESTRANGEIRO"), false},
              {QStringLiteral("SPC"), false},
              {QStringLiteral("DTCAD"), hoje}});

    // The local currency.
    s.insere(QStringLiteral("MOEDAS"), {{QStringLiteral("CODIGO"), QStringLiteral("R$")}},
             {{QStringLiteral("NOME"), QStringLiteral("REAL")}, {QStringLiteral("VALOR"), 1.0}, {QStringLiteral("DATA"), hoje}});

    for (const auto& st : StatusProduto)
        s.insere(QStringLiteral("STATUS"), {{QStringLiteral("CODIGO"), QString::fromUtf8(st[0])}},
                 {{QStringLiteral("NOME"), QString::fromUtf8(st[1])}});

    // The payment forms the program names itself: cash, the default of every sale, and
    // store credit. Only the support user may add others.
    s.insere(QStringLiteral("FPG"), {{QStringLiteral("CODIGO"), QStringLiteral("R$")}},
             {{QStringLiteral("NOME"), QStringLiteral("DINHEIRO")},
              {QStringLiteral("ATIVO"), true},
              {QStringLiteral("PARC"), QStringLiteral("N")},
              {QStringLiteral("TIPOPG"), QStringLiteral("R$")},
              {QStringLiteral("CTAREC"), false},
              {QStringLiteral("DC"), QStringLiteral("C")},
              {QStringLiteral("TPAG"), QStringLiteral("01")}});
    s.insere(QStringLiteral("FPG"), {{QStringLiteral("CODIGO"), QStringLiteral("CL")}},
             {{QStringLiteral("NOME"), QStringLiteral("CRÉDITO CLIENTE")},
              {QStringLiteral("ATIVO"), true},
              {QStringLiteral("PARC"), QStringLiteral("N")},
              {QStringLiteral("TIPOPG"), QStringLiteral("OU")},
              {QStringLiteral("CTAREC"), false},
              {QStringLiteral("DC"), QStringLiteral("C")},
              {QStringLiteral("TPAG"), QStringLiteral("05")}});
    for (const auto& m : MeiosPagamentoNFe)
        s.insere(QStringLiteral("FPGNFE"), {{QStringLiteral("CODIGO"), QString::fromUtf8(m[0])}},
                 {{QStringLiteral("NOME"), QString::fromUtf8(m[1])}});
    for (const auto& b : BandeirasCartao)
        s.insere(QStringLiteral("OPNFE"), {{QStringLiteral("CODIGO"), QString::fromUtf8(b[0])}},
                 {{QStringLiteral("NOME"), QString::fromUtf8(b[1])}});

    // The states a party's address may name; their rates come with the ICMS table update.
    for (const auto& uf : Estados)
        s.insere(QStringLiteral("TABICMS"), {{QStringLiteral("CODIGO"), QString::fromUtf8(uf[0])}},
                 {{QStringLiteral("NOME"), QString::fromUtf8(uf[1])}});
    // Their municipalities with the IBGE codes, and the countries.
    CarregaMunicipiosPaises(conn);

    // The one row the tax table updates compare their versions with; empty dates make
    // the first update load every table.
    s.insereSeVazia(QStringLiteral("VER_IMPOSTOS"), {{QStringLiteral("VER_IBPT"), QVariant()}});

    // The support user: every right, administrator on every branch, and no password.
    db::Schema core;
    registerSchema(core);
    Valores direitos;
    for (const db::ColumnDef& c : core.findTable(QStringLiteral("US"))->columns())
        if (c.type == db::ColType::Boolean)
            direitos << qMakePair(c.name, QVariant(true));
    direitos << qMakePair(QStringLiteral("FILIAL"), QVariant(FilialInicial));
    s.insere(QStringLiteral("US"), {{QStringLiteral("NOME"), usuarioSuporte()}}, direitos);
}

} // namespace

void semeiaInstalacao(db::Connection& conn, quint32 nrHD)
{
    try {
        db::Transaction tr(conn);
        semeia(conn, nrHD);
        tr.commit();
    } catch (const db::DbError& e) {
        throw db::DbError(e.kind(),
                          QStringLiteral("Não foi possível gravar os dados iniciais da instalação:\r%1").arg(e.messageWithDetail()),
                          e.sql());
    }
}

} // namespace nvx::core
