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
#include "platform/db/forwardreader.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <functional>
#include <vector>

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

// The product of a coupon item, found by its code (6 characters at most) or ISBN.
struct ProdutoCupom {
    QString ncm = QStringLiteral("39264000");
    QString classfisc, isbn, nome, cstipis, cstpis, cstcofins;
};

struct ItemCupom {
    qint64 NITEM = 0;
    QString CODIGO, DESCRICAO, UNIDADE, TOTALIZADOR, CANC;
    Currency QTDE, VLUNIT, VLVENDA, DESCITEM;
    ProdutoCupom produto;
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

// A text key as the tables compare texts: without regard to case.
QString chaveTexto(const QString& t)
{
    return t.toUpper();
}

class EscritaCupons {
public:
    EscritaCupons(db::Connection& c, EstadoExportacao& e, SaidaAlterdata& s);

    // Hands `cupom` every coupon of `cupons` in its order with its items, read in one
    // statement as they come: `cupom` must not run another statement.
    using Cupom = std::function<void(const CupomAlterdata& cupom, const QList<ItemCupom>& itens)>;
    void percorre(const QList<CupomAlterdata>& cupons, const Cupom& cupom);
    // Answers false when the coupon's discount found no group to be shared over.
    bool escreve(const CupomAlterdata& cupom, const QList<ItemCupom>& itens);

private:
    void carregaReducao(const CupomAlterdata& cupom);
    void leReducoes();

    db::Connection& c_;
    EstadoExportacao& e_;
    SaidaAlterdata& s_;
    QString codmun_, cidade_, uf_;
    ReducaoEmUso reducao_;
    // The period's reductions by printer and day, with the last discount and
    // cancellation totals of each; read before the items.
    QHash<QString, ReducaoEmUso> reducoes_;
};

QString chaveCupom(const QString& serie, const QDate& data, qint64 nf)
{
    return serie + QLatin1Char('|') + data.toString(Qt::ISODate) + QLatin1Char('|') + QString::number(nf);
}

QString chaveReducao(const QString& serie, const QDate& data)
{
    return chaveTexto(serie) + QLatin1Char('|') + data.toString(Qt::ISODate);
}

EscritaCupons::EscritaCupons(db::Connection& c, EstadoExportacao& e, SaidaAlterdata& s) : c_(c), e_(e), s_(s)
{
    QSqlQuery& q = c_.select(QStringLiteral("SELECT CODMUN, CIDADE, ESTADO FROM EMPRESA WHERE FILIAL = ?"),
                             {core::principal().vFilial});
    if (q.next()) {
        codmun_ = q.value(0).isNull() ? QString() : q.value(0).toString();
        cidade_ = q.value(1).toString();
        uf_ = q.value(2).toString();
    }
    q.finish();
    // What the records take besides the items is read first: nothing else runs while
    // the items are read.
    leReducoes();
}

// The coupon items of the period: the `R05` rows (I) of each coupon of the period (K,
// as CuponsDoPeriodo selects it, once) by its branch, printer and number, the key of
// the index both tables have; ordered by printer, day, number, item, branch and row.
// On PostgreSQL each coupon carries its place in that order (ORDEM, one number for
// the printer, day and number), numbered over the period's few thousand coupons: the
// item rows are then sorted on numbers, where the printer's serial number, a text
// compared without regard to case, made each of their comparisons a slow one.
QString itensDosCupons(const EstadoExportacao& estado, QVariantList& valores, bool sqlite)
{
    return QStringLiteral(" FROM (SELECT DISTINCT C.FILIAL, C.NUMERODEFABRICACAO, C.DATA, C.NF")
        + (sqlite ? QString() : QStringLiteral(", DENSE_RANK() OVER (ORDER BY C.NUMERODEFABRICACAO, C.DATA, C.NF) AS ORDEM"))
        + QStringLiteral(" FROM R04 C") + condicaoCupons(estado, valores)
        + QStringLiteral(") K JOIN R05 I ON I.NUMERODEFABRICACAO = K.NUMERODEFABRICACAO AND I.FILIAL = K.FILIAL "
                         "AND I.NF = K.NF");
}

// A coupon's items are those of its branch, printer and number dated on its day;
// when none is, those of its number on any day. Each item row says whether it is of
// the day, and comes with its product: by product code for a code of 6 characters
// at most, by ISBN for a longer one, a product only with its type; a code found more
// than once (an ISBN of two products) is no product, and its item's rows follow one
// another.
void EscritaCupons::percorre(const QList<CupomAlterdata>& cupons, const Cupom& cupom)
{
    // Each coupon's position: the first of the list with its key.
    QHash<QString, int> posicoes;
    std::vector<int> posicaoDe(size_t(cupons.size()));
    for (int i = 0; i < cupons.size(); ++i) {
        const QString chave = chaveCupom(cupons.at(i).serie, cupons.at(i).DATA, cupons.at(i).NF);
        auto p = posicoes.constFind(chave);
        if (p == posicoes.constEnd())
            p = posicoes.insert(chave, i);
        posicaoDe[size_t(i)] = p.value();
    }

    const QList<ItemCupom> nenhum;
    QList<ItemCupom> doDia, outros;
    int lida = -1;
    qsizetype proximo = 0;
    // Hands out the coupons of the list before position `limite`, those of the position
    // gathered with its items.
    auto entregaAte = [&](qsizetype limite) {
        const QList<ItemCupom>& itens = doDia.isEmpty() ? outros : doDia;
        while (proximo < cupons.size() && posicaoDe[size_t(proximo)] < limite) {
            cupom(cupons.at(proximo), posicaoDe[size_t(proximo)] == lida ? itens : nenhum);
            ++proximo;
        }
    };
    // The coupon of the row read last and its position: a coupon's rows come one after
    // the other, so the list is searched once a coupon; the item of the row read last.
    QString serieLida;
    QDate dataLida;
    qint64 nfLido = -1;
    int posicaoDoCupom = -1;
    QByteArray itemLido;
    ItemCupom* ultimo = nullptr;
    const ProdutoCupom semProduto;

    QVariantList valores;
    const char* const produto = "(LIVROS %1 JOIN TIPO_PRODUTO T%1 ON T%1.CODIGO = %1.TPPROD) ON LENGTH(TRIM(I.CODIGO)) %2 "
                                "AND %1.%3 = TRIM(I.CODIGO)";
    const QString sql = QStringLiteral("SELECT K.NUMERODEFABRICACAO, K.DATA, K.NF, I.NITEM, I.CODIGO, I.DESCRICAO, I.UNIDADE, "
                                       "I.TOTALIZADORPARCIAL, I.CANC, I.QTDE, I.VLUNIT, I.VLVENDA, I.DESCITEM, "
                                       "CASE WHEN I.DATA = K.DATA THEN 1 ELSE 0 END, I.FILIAL, I.NPED, "
                                       "COALESCE(LC.NBOOK, LI.NBOOK), COALESCE(LC.ISBN1, LI.ISBN1), "
                                       "COALESCE(TLC.CLASSFISC, TLI.CLASSFISC), COALESCE(TLC.NOME, TLI.NOME), "
                                       "COALESCE(TLC.CSTIPIS, TLI.CSTIPIS), COALESCE(TLC.CSTPIS, TLI.CSTPIS), "
                                       "COALESCE(TLC.CSTCOFINS, TLI.CSTCOFINS)")
        + itensDosCupons(e_, valores, c_.dialect().isSQLite()) + QStringLiteral(" LEFT JOIN ")
        + QString::fromLatin1(produto).arg(QStringLiteral("LC"), QStringLiteral("<= 6"), QStringLiteral("NBOOK"))
        + QStringLiteral(" LEFT JOIN ")
        + QString::fromLatin1(produto).arg(QStringLiteral("LI"), QStringLiteral("> 6"), QStringLiteral("ISBN1"))
        + QStringLiteral(" ORDER BY ")
        + (c_.dialect().isSQLite() ? QStringLiteral("K.NUMERODEFABRICACAO, K.DATA, K.NF") : QStringLiteral("K.ORDEM"))
        + QStringLiteral(", I.NITEM, I.FILIAL, I.NPED");
    db::readForward(c_, sql, valores, [&](const db::ForwardRow& r) {
        const QString serie = contabil::textoLido(r, 0);
        const QDate data = r.date(1);
        const qint64 nf = r.integer(2);
        if (nf != nfLido || data != dataLida || serie != serieLida) {
            serieLida = serie;
            dataLida = data;
            nfLido = nf;
            posicaoDoCupom = posicoes.value(chaveCupom(serie, data, nf), -1);
        }
        const int posicao = posicaoDoCupom;
        if (posicao < 0 || posicao < lida)
            return;
        if (posicao != lida) {
            entregaAte(posicao);
            doDia.clear();
            outros.clear();
            lida = posicao;
            ultimo = nullptr;
        }
        // The same item again: its ISBN is of more than one product.
        QByteArray item = r.bytes(14).toByteArray() + '|' + r.bytes(15).toByteArray() + '|' + r.bytes(3).toByteArray();
        if (ultimo && item == itemLido) {
            ultimo->produto = semProduto;
            return;
        }
        itemLido = std::move(item);
        QList<ItemCupom>& lista = r.integer(13) == 1 ? doDia : outros;
        ItemCupom& i = lista.emplace_back();
        ultimo = &i;
        i.NITEM = r.integer(3);
        i.CODIGO = contabil::textoLido(r, 4);
        i.DESCRICAO = contabil::textoLido(r, 5);
        i.UNIDADE = contabil::textoLido(r, 6);
        i.TOTALIZADOR = contabil::textoLido(r, 7).trimmed();
        i.CANC = contabil::textoLido(r, 8).trimmed();
        i.QTDE = contabil::moedaLida(r, 9);
        i.VLUNIT = contabil::moedaLida(r, 10);
        i.VLVENDA = contabil::moedaLida(r, 11);
        i.DESCITEM = contabil::moedaLida(r, 12);
        if (!r.isNull(16)) {
            ProdutoCupom& p = i.produto;
            p.isbn = contabil::textoLido(r, 17).trimmed();
            p.classfisc = contabil::textoLido(r, 18).trimmed();
            p.ncm = p.classfisc;
            p.nome = contabil::textoLido(r, 19);
            p.cstipis = contabil::textoLido(r, 20);
            p.cstpis = contabil::textoLido(r, 21);
            p.cstcofins = contabil::textoLido(r, 22);
        }
    });
    entregaAte(cupons.size() + 1);
}

void EscritaCupons::leReducoes()
{
    QSqlQuery& q = c_.select(QStringLiteral("SELECT NFABRICACAO, DATA, CRZ, CRO, CAIXA, MODECF, GT, VDBRUTADIARIA FROM R02 "
                                            "WHERE DATA BETWEEN ? AND ?"),
                             {e_.inicio, e_.fim});
    // By printer and reduction counter, for the totals of R03.
    QHash<QString, QList<QString>> porCrz;
    while (q.next()) {
        const QString chave = chaveReducao(q.value(0).toString(), q.value(1).toDate());
        if (reducoes_.contains(chave))
            continue;
        ReducaoEmUso r;
        r.data = q.value(1).toDate();
        r.bloco.crz = q.value(2).toLongLong();
        r.bloco.cro = q.value(3).toLongLong();
        r.bloco.caixa = q.value(4).toString();
        r.bloco.modecf = q.value(5).toString();
        const sintegra::ValoresReducaoZ z = sintegra::ValoresReducao(q.value(6), q.value(7));
        r.gt = z.gtCentavos;
        r.vendaBruta = z.vendaBrutaCentavos;
        r.gtAnterior = r.gt - r.vendaBruta;
        reducoes_.insert(chave, r);
        porCrz[chaveTexto(q.value(0).toString()) + QLatin1Char('|') + QString::number(r.bloco.crz)] << chave;
    }
    q.finish();
    // The last discount ("D…") and cancellation ("C…") totaliser of each reduction, in
    // the order of their codes.
    QSqlQuery& t = c_.select(QStringLiteral("SELECT T.NUMERODEFABRICACAO, T.CRZ, T.TOTALIZADORPARCIAL, T.VALORACUMULADO FROM R03 T "
                                            "WHERE EXISTS (SELECT 1 FROM R02 Z WHERE Z.NFABRICACAO = T.NUMERODEFABRICACAO "
                                            "AND Z.CRZ = T.CRZ AND Z.DATA BETWEEN ? AND ?) "
                                            "ORDER BY T.NUMERODEFABRICACAO, T.CRZ, T.TOTALIZADORPARCIAL"),
                             {e_.inicio, e_.fim});
    while (t.next()) {
        const QString tot = t.value(2).toString().trimmed();
        const bool desconto = tot.startsWith(QLatin1Char('D'));
        if (!desconto && !tot.startsWith(QLatin1Char('C')))
            continue;
        for (const QString& chave : porCrz.value(chaveTexto(t.value(0).toString()) + QLatin1Char('|') + QString::number(t.value(1).toLongLong()))) {
            ReducaoEmUso& r = reducoes_[chave];
            (desconto ? r.descontos : r.cancelamentos) = moedaDe(t.value(3));
        }
    }
    t.finish();
}

void EscritaCupons::carregaReducao(const CupomAlterdata& cupom)
{
    const auto r = reducoes_.constFind(chaveReducao(cupom.serie, cupom.DATA));
    if (r == reducoes_.constEnd())
        throw RecusaAlterdata(mensagemReducao(cupom.serie, cupom.DATA));
    reducao_ = r.value();
    reducao_.serie = cupom.serie;
    reducao_.data = cupom.DATA;
    reducao_.novo = true;
}

bool EscritaCupons::escreve(const CupomAlterdata& cupom, const QList<ItemCupom>& itens)
{
    const QString numero = QString::number(cupom.NF).rightJustified(6, QLatin1Char('0'));
    const QString onde = QStringLiteral("CF %1 ECF %2").arg(numero, cupom.serie.trimmed());
    const bool cancelado = cupom.CANC.trimmed() == QLatin1String("S");
    const QString documento = SoDigitos(cupom.CPFCNPJCLI.trimmed());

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

    QString registro003;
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

        // The consumer's record is the coupon's: built with its first group.
        if (registro003.isEmpty()) {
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
            registro003 = Registro003(p);
        }
        s_.grava(registro003);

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
            const ProdutoCupom& prod = i.produto;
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
    escrita.percorre(cupons, [&](const CupomAlterdata& c, const QList<ItemCupom>& itens) {
        const QString numero = QString::number(c.NF).rightJustified(6, QLatin1Char('0'));
        estado.informa(QStringLiteral("CF  ") + numero, posicao, posicao, maximo);
        if (!escrita.escreve(c, itens))
            semRateio << QStringLiteral("Desconto do cupom %1 sem itens para rateio").arg(numero);
        ++posicao;
    });
    return semRateio;
}

} // namespace nvx::fiscal_export::alterdata
