#include "fiscal_export/alterdata/cuponsalterdata.h"
#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/alterdata/registrosalterdata.h"
#include "fiscal_export/screen/consultasfiscais.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "core/sistema/principal.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

namespace nvx::fiscal_export::alterdata {

using sintegra::moedaDe;

namespace {

// n / d rounded to the whole number, halves to even.
qint64 divideParaPar(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q % 2) != 0))
        ++q;
    return qint64(q);
}

struct GrupoCupom {
    QString totalizador;
    Currency valor, desconto;
};

struct ItemCupom {
    qint64 NITEM = 0;
    QString CODIGO, DESCRICAO, UNIDADE, TOTALIZADOR, CANC;
    Currency QTDE, VLUNIT, VLVENDA, DESCITEM;
};

// The product of a coupon item, found by its code (6 characters at most) or ISBN.
struct ProdutoCupom {
    QString ncm = QStringLiteral("39264000");
    QString classfisc, isbn, nome, cstipis, cstpis, cstcofins;
};

// The Z reduction of a printer and day as the coupon records carry it.
struct ReducaoEmUso {
    QString serie;
    QDate data = QDate(2001, 1, 1);
    BlocoPDV bloco;
    qint64 gtAnterior = 0, gt = 0, vendaBruta = 0;
    Currency cancelamentos, descontos;
    bool novo = false;
};

QString mensagemReducao(const QString& serie, const QDate& dia)
{
    return QStringLiteral("Erro de sincronização do caixa: falta a redução Z do ECF %1 no dia %2. Entre em contato com o suporte.")
        .arg(serie.trimmed(), dia.toString(QStringLiteral("dd/MM/yyyy")));
}

QString condicaoCupons(const EstadoExportacao& estado, QVariantList& valores)
{
    // A coupon of total 0 is never exported, with or without the branch filter.
    QString sql = QStringLiteral(" WHERE C.DATA BETWEEN ? AND ? AND C.VLPED > 0");
    valores << estado.inicio << estado.fim;
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND C.FILIAL = ?");
        valores << estado.filial;
    }
    if (!estado.EdtCaixa.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND C.CAIXA = ?");
        valores << estado.EdtCaixa.trimmed();
    }
    return sql;
}

class EscritaCupons {
public:
    EscritaCupons(db::Connection& c, EstadoExportacao& e, SaidaAlterdata& s) : c_(c), e_(e), s_(s)
    {
        QSqlQuery& q = c_.select(QStringLiteral("SELECT CODMUN, CIDADE, ESTADO FROM EMPRESA WHERE FILIAL = ?"),
                                 {core::principal().vFilial});
        if (q.next()) {
            codmun_ = q.value(0).isNull() ? QString() : q.value(0).toString();
            cidade_ = q.value(1).toString();
            uf_ = q.value(2).toString();
        }
        q.finish();
    }

    // Answers false when the coupon's discount found no group to be shared over.
    bool escreve(const CupomAlterdata& cupom);

private:
    void carregaReducao(const CupomAlterdata& cupom);
    const QList<ItemCupom>& itensDe(const CupomAlterdata& cupom);
    void produtosDoDia(const CupomAlterdata& cupom);
    const ProdutoCupom& produto(const QString& codigo);

    db::Connection& c_;
    EstadoExportacao& e_;
    SaidaAlterdata& s_;
    QString codmun_, cidade_, uf_;
    ReducaoEmUso reducao_;
    QHash<QString, ProdutoCupom> produtos_;
    // The coupon items of one printer and day, by coupon: `R05` has no index on the
    // coupon number, so the day is read at once.
    QString serieItens_;
    QDate dataItens_;
    QHash<qint64, QList<ItemCupom>> itensDoDia_;
};

void leItens(QSqlQuery& q, QHash<qint64, QList<ItemCupom>>& itens)
{
    while (q.next()) {
        ItemCupom i;
        i.NITEM = q.value(1).toLongLong();
        i.CODIGO = q.value(2).toString();
        i.DESCRICAO = q.value(3).toString();
        i.UNIDADE = q.value(4).toString();
        i.TOTALIZADOR = q.value(5).toString().trimmed();
        i.CANC = q.value(6).toString().trimmed();
        i.QTDE = moedaDe(q.value(7));
        i.VLUNIT = moedaDe(q.value(8));
        i.VLVENDA = moedaDe(q.value(9));
        i.DESCITEM = moedaDe(q.value(10));
        itens[q.value(0).toLongLong()] << i;
    }
    q.finish();
}

const QString kColunasItens = QStringLiteral("SELECT NF, NITEM, CODIGO, DESCRICAO, UNIDADE, TOTALIZADORPARCIAL, CANC, QTDE, "
                                             "VLUNIT, VLVENDA, DESCITEM FROM R05 WHERE NUMERODEFABRICACAO = ? AND ");

const QList<ItemCupom>& EscritaCupons::itensDe(const CupomAlterdata& cupom)
{
    if (cupom.serie != serieItens_ || cupom.DATA != dataItens_) {
        serieItens_ = cupom.serie;
        dataItens_ = cupom.DATA;
        itensDoDia_.clear();
        leItens(c_.select(kColunasItens + QStringLiteral("DATA = ? ORDER BY NF, NITEM"), {cupom.serie, cupom.DATA}), itensDoDia_);
        produtosDoDia(cupom);
    }
    // Items dated on another day than their coupon are read by its number.
    if (!itensDoDia_.contains(cupom.NF))
        leItens(c_.select(kColunasItens + QStringLiteral("NF = ? ORDER BY NITEM"), {cupom.serie, cupom.NF}), itensDoDia_);
    return itensDoDia_[cupom.NF];
}

void EscritaCupons::carregaReducao(const CupomAlterdata& cupom)
{
    QSqlQuery& q = c_.select(QStringLiteral("SELECT CRZ, CRO, CAIXA, MODECF, GT, VDBRUTADIARIA FROM R02 "
                                            "WHERE NFABRICACAO = ? AND DATA = ?"),
                             {cupom.serie, cupom.DATA});
    if (!q.next()) {
        q.finish();
        throw RecusaAlterdata(mensagemReducao(cupom.serie, cupom.DATA));
    }
    ReducaoEmUso r;
    r.serie = cupom.serie;
    r.data = cupom.DATA;
    r.bloco.crz = q.value(0).toLongLong();
    r.bloco.cro = q.value(1).toLongLong();
    r.bloco.caixa = q.value(2).toString();
    r.bloco.modecf = q.value(3).toString();
    const sintegra::ValoresReducaoZ z = sintegra::ValoresReducao(q.value(4), q.value(5));
    q.finish();
    r.gt = z.gtCentavos;
    r.vendaBruta = z.vendaBrutaCentavos;
    r.gtAnterior = r.gt - r.vendaBruta;
    QSqlQuery& t = c_.select(QStringLiteral("SELECT TOTALIZADORPARCIAL, VALORACUMULADO FROM R03 WHERE NUMERODEFABRICACAO = ? "
                                            "AND CRZ = ? ORDER BY TOTALIZADORPARCIAL"),
                             {cupom.serie, r.bloco.crz});
    while (t.next()) {
        const QString tot = t.value(0).toString().trimmed();
        if (tot.startsWith(QLatin1Char('D')))
            r.descontos = moedaDe(t.value(1));
        else if (tot.startsWith(QLatin1Char('C')))
            r.cancelamentos = moedaDe(t.value(1));
    }
    t.finish();
    r.novo = true;
    reducao_ = r;
}

// The products of the day's items in two statements (by product code and by ISBN),
// with the same rule as one lookup: a code found exactly once.
void EscritaCupons::produtosDoDia(const CupomAlterdata& cupom)
{
    QHash<QString, QPair<int, ProdutoCupom>> achados;
    const struct {
        const char* coluna;
        const char* condicao;
    } buscas[] = {{"L.NBOOK", "<= 6"}, {"L.ISBN1", "> 6"}};
    for (const auto& b : buscas) {
        QSqlQuery& q = c_.select(
            QStringLiteral("SELECT X.COD, L.ISBN1, T.CLASSFISC, T.NOME, T.CSTIPIS, T.CSTPIS, T.CSTCOFINS FROM (SELECT DISTINCT "
                           "TRIM(CODIGO) AS COD FROM R05 WHERE NUMERODEFABRICACAO = ? AND DATA = ? AND LENGTH(TRIM(CODIGO)) %1) X "
                           "JOIN LIVROS L ON %2 = X.COD JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD")
                .arg(QLatin1String(b.condicao), QLatin1String(b.coluna)),
            {cupom.serie, cupom.DATA});
        while (q.next()) {
            auto& a = achados[q.value(0).toString()];
            ++a.first;
            a.second.isbn = q.value(1).toString().trimmed();
            a.second.classfisc = q.value(2).toString().trimmed();
            a.second.ncm = a.second.classfisc;
            a.second.nome = q.value(3).toString();
            a.second.cstipis = q.value(4).toString();
            a.second.cstpis = q.value(5).toString();
            a.second.cstcofins = q.value(6).toString();
        }
        q.finish();
    }
    for (const QList<ItemCupom>& itens : std::as_const(itensDoDia_))
        for (const ItemCupom& i : itens) {
            const QString cod = i.CODIGO.trimmed();
            if (produtos_.contains(cod))
                continue;
            const auto a = achados.constFind(cod);
            produtos_.insert(cod, a != achados.constEnd() && a->first == 1 ? a->second : ProdutoCupom());
        }
}

const ProdutoCupom& EscritaCupons::produto(const QString& codigo)
{
    const QString cod = codigo.trimmed();
    auto i = produtos_.find(cod);
    if (i != produtos_.end())
        return i.value();
    ProdutoCupom p;
    const QString coluna = cod.size() <= 6 ? QStringLiteral("L.NBOOK") : QStringLiteral("L.ISBN1");
    QSqlQuery& q = c_.select(QStringLiteral("SELECT L.ISBN1, T.CLASSFISC, T.NOME, T.CSTIPIS, T.CSTPIS, T.CSTCOFINS FROM LIVROS L "
                                            "JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD WHERE ")
                                 + coluna + QStringLiteral(" = ?"),
                             {cod});
    int linhas = 0;
    while (q.next() && ++linhas < 2) {
        p.isbn = q.value(0).toString().trimmed();
        p.classfisc = q.value(1).toString().trimmed();
        p.nome = q.value(2).toString();
        p.cstipis = q.value(3).toString();
        p.cstpis = q.value(4).toString();
        p.cstcofins = q.value(5).toString();
    }
    q.finish();
    if (linhas == 1)
        p.ncm = p.classfisc;
    else
        p = ProdutoCupom();
    return produtos_.insert(cod, p).value();
}

bool EscritaCupons::escreve(const CupomAlterdata& cupom)
{
    const QString numero = QString::number(cupom.NF).rightJustified(6, QLatin1Char('0'));
    const QString onde = QStringLiteral("CF %1 ECF %2").arg(numero, cupom.serie.trimmed());
    const bool cancelado = cupom.CANC.trimmed() == QLatin1String("S");
    const QString documento = SoDigitos(cupom.CPFCNPJCLI.trimmed());

    const QList<ItemCupom> itens = itensDe(cupom);
    // The totaliser groups of the valid items, in the order of their codes.
    QList<GrupoCupom> grupos;
    {
        QMap<QString, GrupoCupom> porTotalizador;
        for (const ItemCupom& i : itens)
            if (i.CANC == QLatin1String("N")) {
                GrupoCupom& g = porTotalizador[i.TOTALIZADOR];
                g.totalizador = i.TOTALIZADOR;
                g.valor += i.VLVENDA;
                g.desconto += i.DESCITEM;
            }
        grupos = porTotalizador.values();
    }

    // The coupon's discount over the groups without discounts of their own.
    QList<Currency> partes;
    bool rateado = true;
    {
        QList<Currency> valores;
        Currency proprios;
        const bool rateia = positivo(cupom.DESCONTO);
        for (const GrupoCupom& g : grupos) {
            const bool doCupom = rateia && g.desconto.raw() == 0;
            valores << (doCupom ? g.valor : Currency());
            if (!doCupom)
                proprios += Currency::fromRaw(contabil::centavos(g.desconto) * 100);
        }
        bool algum = false;
        for (const GrupoCupom& g : grupos)
            algum = algum || (rateia && g.desconto.raw() == 0);
        if (algum)
            rateado = Rateio(valores, cupom.VLPED, cupom.DESCONTO, cupom.DESCONTO - proprios, partes);
        else
            for (int i = 0; i < grupos.size(); ++i)
                partes << Currency();
        for (int i = 0; i < grupos.size(); ++i)
            if (!(rateia && grupos.at(i).desconto.raw() == 0))
                partes[i] = Currency::fromRaw(contabil::centavos(grupos.at(i).desconto) * 100);
    }

    for (int gi = 0; gi < grupos.size(); ++gi) {
        const GrupoCupom& g = grupos.at(gi);
        if (cupom.serie != reducao_.serie || cupom.DATA != reducao_.data)
            carregaReducao(cupom);
        const Currency parte = partes.at(gi);
        const bool doCupom = positivo(cupom.DESCONTO) && g.desconto.raw() == 0;
        const Currency liquido = doCupom ? g.valor - parte : g.valor;

        Currency base, icms, isentas, subst;
        qint64 aliquota = 0;
        QString posicao = QStringLiteral("00");
        const QString& t = g.totalizador;
        const bool tributado = t.mid(2, 1) == QLatin1String("T");
        if (tributado) {
            base = liquido;
            aliquota = t.mid(3, 2).toLongLong();
            icms = Currency::fromRaw(sintegra::centavosDoPercentual(liquido, aliquota * 100) * 100);
            posicao = t.left(2);
        } else if (t.startsWith(QLatin1Char('I'))) {
            isentas = liquido;
        } else if (t.startsWith(QLatin1Char('F'))) {
            subst = liquido;
        }
        const QString cfop = positivo(subst) ? QStringLiteral("5405") : QStringLiteral("5102");
        const QString cst = positivo(subst) ? QStringLiteral("060") : positivo(isentas) ? QStringLiteral("041") : QStringLiteral("000");

        Cabecalho001 h;
        h.onde = onde;
        h.codEmpresa = e_.EdtCodEmpr;
        h.rotulo = QStringLiteral("ECF  ");
        h.serie = cupom.CAIXA;
        h.numero = numero;
        h.emissao = h.cadastro = cupom.DTPED;
        h.es = QStringLiteral("S");
        h.sequencia = 1;
        h.flag = cancelado ? QStringLiteral("C") : QStringLiteral(" ");
        h.cfop = cfop;
        h.cst = cst;
        h.documento = documento.isEmpty() ? QStringLiteral("000001") : documento;
        h.codFiscal = cfop;
        h.natop = QStringLiteral("VENDA DE MERCADORIA");
        h.propria = QStringLiteral("S");
        h.status = cancelado ? QStringLiteral("02CANCELADO") : QStringLiteral("00REGULAR");
        h.pagamento = QStringLiteral("00");
        h.modelo = QStringLiteral("2D");
        h.pos452 = numero;
        h.pos481 = QStringLiteral("88");
        s_.grava(Registro001(h));

        BlocoPDV pdv = reducao_.bloco;
        pdv.aliquotaInteira = aliquota;
        pdv.posicao = posicao;
        pdv.rateio = parte;
        if (reducao_.novo) {
            // The reduction's totals go only with the first group written after it.
            pdv.gtAnterior = reducao_.gtAnterior;
            pdv.gt = reducao_.gt;
            pdv.vendaBruta = reducao_.vendaBruta;
            pdv.cancelamentos = reducao_.cancelamentos;
            pdv.descontos = reducao_.descontos;
            reducao_.novo = false;
        }
        Valores002 v;
        v.onde = onde;
        v.contabil = liquido;
        v.base = base;
        v.aliquota = double(aliquota);
        v.icms = icms;
        v.isentas = isentas;
        v.substituicao = subst;
        v.desconto = parte;
        v.pdv = &pdv;
        s_.grava(Registro002(v));

        Parte003 p;
        p.onde = onde;
        p.documento = h.documento;
        p.nome = QStringLiteral("CONSUMIDOR");
        p.cidade = cidade_;
        p.estado = uf_;
        p.cep = QStringLiteral("00000000");
        p.documentoDigitos = documento.isEmpty() ? QString(14, QLatin1Char('0')) : documento;
        p.bacen = QStringLiteral("01058");
        p.codmun = codmun_;
        s_.grava(Registro003(p));

        // The group's share over its valid items; a cancelled item is written with 0.
        QList<const ItemCupom*> doGrupo;
        QList<Currency> valores;
        for (const ItemCupom& i : itens)
            if (i.TOTALIZADOR == g.totalizador) {
                doGrupo << &i;
                valores << (i.CANC == QLatin1String("S") ? Currency() : i.VLVENDA);
            }
        QList<Currency> partesItens;
        Rateio(valores, g.valor, parte, parte, partesItens);
        for (int k = 0; k < doGrupo.size(); ++k) {
            const ItemCupom& i = *doGrupo.at(k);
            const ProdutoCupom& prod = produto(i.CODIGO);
            const Currency liquidoItem = i.VLVENDA - partesItens.at(k);
            Item010 r;
            r.onde = onde;
            r.ncm = prod.ncm;
            r.ncm2 = prod.classfisc;
            r.titulo = i.DESCRICAO;
            r.codigo = i.CODIGO;
            r.isbn = prod.isbn;
            r.un = i.UNIDADE.trimmed();
            r.descricaoUn = ConsultasFiscais::AchaUnid(i.UNIDADE);
            r.nomeTipo = prod.nome;
            r.qtdeMilesimos = sintegra::milesimosArredondados(i.QTDE);
            r.valor = liquidoItem;
            r.base = tributado ? liquidoItem : Currency();
            r.cst = cst;
            r.cstipi = prod.cstipis;
            r.cstpis = prod.cstpis;
            r.cstcofins = prod.cstcofins;
            r.desconto = partesItens.at(k);
            r.aliquota = double(aliquota);
            r.cupom = true;
            r.nfCupom = cupom.NF;
            r.cancelado = i.CANC;
            r.vlunit = i.VLUNIT;
            s_.grava(Registro010(r));
        }
    }
    return rateado;
}

} // namespace

bool Rateio(const QList<Currency>& valores, Currency base, Currency montante, Currency alvo, QList<Currency>& partes)
{
    partes.clear();
    int ultimo = -1;
    qint64 soma = 0;
    for (int i = 0; i < valores.size(); ++i) {
        qint64 centavos = 0;
        if (positivo(valores.at(i)) && positivo(base)) {
            centavos = divideParaPar(__int128(valores.at(i).raw()) * montante.raw(), __int128(base.raw()) * 100);
            ultimo = i;
        }
        soma += centavos;
        partes << Currency::fromRaw(centavos * 100);
    }
    const qint64 falta = contabil::centavos(alvo) - soma;
    if (ultimo < 0) {
        for (Currency& p : partes)
            p = Currency();
        return contabil::centavos(alvo) == 0;
    }
    partes[ultimo] += Currency::fromRaw(falta * 100);
    return true;
}

QList<CupomAlterdata> CuponsDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado)
{
    QVariantList valores;
    const QString sql = QStringLiteral("SELECT C.NF, C.NUMERODEFABRICACAO, C.DATA, C.DTPED, C.CAIXA, C.CANC, C.CPFCNPJCLI, "
                                       "C.VLPED, C.DESCONTO FROM R04 C")
        + condicaoCupons(estado, valores) + QStringLiteral(" ORDER BY C.NUMERODEFABRICACAO, C.DATA, C.NF");
    QList<CupomAlterdata> cupons;
    QSqlQuery& q = conexao.select(sql, valores);
    while (q.next()) {
        CupomAlterdata c;
        c.NF = q.value(0).toLongLong();
        c.serie = q.value(1).toString();
        c.DATA = q.value(2).toDate();
        c.DTPED = q.value(3).toDate();
        c.CAIXA = q.value(4).toString();
        c.CANC = q.value(5).toString();
        c.CPFCNPJCLI = q.value(6).toString();
        c.VLPED = moedaDe(q.value(7));
        c.DESCONTO = moedaDe(q.value(8));
        cupons << c;
    }
    q.finish();
    return cupons;
}

QStringList ChecaReducoesCupons(db::Connection& conexao, const EstadoExportacao& estado)
{
    QVariantList valores;
    const QString sql = QStringLiteral("SELECT DISTINCT C.NUMERODEFABRICACAO, C.DATA FROM R04 C")
        + condicaoCupons(estado, valores)
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM R02 Z WHERE Z.NFABRICACAO = C.NUMERODEFABRICACAO AND Z.DATA = C.DATA) "
                         "ORDER BY C.NUMERODEFABRICACAO, C.DATA");
    QStringList faltam;
    QSqlQuery& q = conexao.select(sql, valores);
    while (q.next())
        faltam << mensagemReducao(q.value(0).toString(), q.value(1).toDate());
    q.finish();
    return faltam;
}

QStringList CuponsAlterdata(db::Connection& conexao, EstadoExportacao& estado, SaidaAlterdata& saida,
                            const QList<CupomAlterdata>& cupons, int& posicao, int maximo)
{
    EscritaCupons escrita(conexao, estado, saida);
    QStringList semRateio;
    for (const CupomAlterdata& c : cupons) {
        const QString numero = QString::number(c.NF).rightJustified(6, QLatin1Char('0'));
        estado.informa(QStringLiteral("CF  ") + numero, posicao, posicao, maximo);
        if (!escrita.escreve(c))
            semRateio << QStringLiteral("Desconto do cupom %1 sem itens para rateio").arg(numero);
        ++posicao;
    }
    return semRateio;
}

} // namespace nvx::fiscal_export::alterdata
