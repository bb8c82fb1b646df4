/*
 * Fills the label table from orders and prepares the postal objects of a posting list.
 * IncluiEtiquetas copies a period's orders whose carrier is one of the contract's services, and
 * marcaSituacao later moves rows from one state to another. For a posting list, ObterPLPCorreios
 * collects the order numbers and addresses, reads sizes and recipients in batches, and emits one
 * XML object for each order that passed the size check. The batch readers return results in the
 * order of their input, which is what lets the loop pair them by index.
 */
#include "shipping/correios/listaetiquetas.h"

#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "shipping/correios/contratocorreios.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace nvx::correios {

namespace {

// Turns a day into its first instant, so that comparing with >= includes the whole start day and
// with < leaves out the whole end day.
QDateTime meiaNoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// A number as the posting list writes it: no trailing zeros, decimal comma.
QString numeroPlp(double v)
{
    // Twelve significant digits hide the binary residue of added decimals: 0.1 + 0.2 comes out as
    // "0,3".
    return QString::number(v, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString vazio(const char* nome)
{
    return QStringLiteral("<%1></%1>").arg(QLatin1String(nome));
}

} // namespace

QString contratoDaFilial(db::Connection& c, const QString& filial)
{
    // The lowest contract number, matching the row leContrato picks with its ascending order.
    // Without a contract, min yields null and the text is empty, which IncluiEtiquetas takes as
    // not configured.
    return c.scalar(QStringLiteral("select min(contrato) from correios where filial = ?"), {filial}).toString().trimmed();
}

QStringList servicosDoContrato(db::Connection& c, const QString& contrato)
{
    QStringList r;
    QSqlQuery& q = c.select(QStringLiteral("select servico from serv_correios where contrato = ? order by servico"),
                            {contrato});
    while (q.next())
        r << q.value(0).toString().trimmed();
    q.finish();
    return r;
}

QString IncluiEtiquetas(db::Connection& c, const QString& filial, const QDate& inicio, const QDate& anterior)
{
    const QString contrato = contratoDaFilial(c, filial);
    if (contrato.isEmpty() || servicosDoContrato(c, contrato).isEmpty())
        return QStringLiteral("Configure o Contrato com os Correios para continuar");
    // Parameters are appended in the order of the placeholders: start, optional end, branch,
    // contract. The end condition sits between the first and the third, so it must be added before
    // the last two.
    QVariantList p{meiaNoite(inicio)};
    QString ate;
    // The end day is exclusive and ignored unless it is after the start. From day 10 with anterior
    // on day 20, days 10 to 19 are read; with anterior on day 5, the period has no upper limit.
    if (anterior.isValid() && anterior > inicio) {
        ate = QStringLiteral(" and ctr.dtped < ?");
        p << meiaNoite(anterior);
    }
    p << filial << contrato;
    // One statement: an order already listed (by this or another workstation) keeps its row.
    c.exec(QStringLiteral(
               "insert into etiquetas (nped, filial, nsite, dtatual, nf, nome, vlped, etiqueta, vendedor, cliforn, "
               "servico, entrega) "
               "select ctr.nped, ctr.filial, case when coalesce(ctr.nsite, 0) = 0 then null else coalesce("
               "(select max(p.cod_mktplace) from ctrped p where p.nsite = ctr.nsite and coalesce(p.cod_mktplace, '') <> ''), "
               "cast(ctr.nsite as varchar(20))) end, ctr.dtped, ctr.nf, cf.nome, ctr.vlped, ctr.rastreamento, "
               "ctr.vendedor, ctr.cliforn, ctr.transp, ctr.entrega "
               "from ctr left join cliforn cf on cf.codigo = ctr.cliforn and cf.tipo = ctr.tipo "
               "where ctr.dtped >= ?")
               + ate
               + QStringLiteral(" and ctr.es = 'S' and coalesce(ctr.op, '') <> '0' and coalesce(ctr.bx, '') = '' "
                                "and ctr.filial = ? and ctr.transp in (select servico from serv_correios where contrato = ?) "
                                "order by ctr.nped on conflict (nped) do nothing"),
           p);
    return QString();
}

QString AchaCodMkt(db::Connection& c, int nsite)
{
    // The same rule as the insert in IncluiEtiquetas, for a single order: no site number gives
    // nothing, a marketplace code wins, and the site number itself is the fallback.
    if (nsite == 0)
        return QString();
    const QString mkt = c.scalar(QStringLiteral("select max(cod_mktplace) from ctrped where nsite = ? "
                                                "and coalesce(cod_mktplace, '') <> ''"),
                                 {nsite})
                            .toString()
                            .trimmed();
    return mkt.isEmpty() ? QString::number(nsite) : mkt;
}

int QtdeMarcada(db::Connection& c, const QString& filial, int st, const QDate& inicio)
{
    return c.scalar(QStringLiteral("select count(*) from etiquetas where filial = ? and st = ? and dtatual >= ?"),
                    {filial, st, meiaNoite(inicio)})
        .toInt();
}

Destinatario leDestinatario(db::Connection& c, const QString& cliforn, int entrega)
{
    // The list version returns one entry per request, so value(0) is this recipient, blank when no
    // row was found.
    return leDestinatarios(c, {{cliforn, entrega}}).value(0);
}

QList<Destinatario> leDestinatarios(db::Connection& c, const QList<QPair<QString, int>>& parcelas)
{
    // Limits the placeholders in one statement: 1200 distinct keys are read as 500, 500 and 200.
    constexpr int kPorVez = 500;
    QHash<QString, Destinatario> clientes;
    QHash<int, Destinatario> enderecos;
    QVariantList codigos, nregs;
    for (const auto& [cliforn, entrega] : parcelas) {
        // The blank entry inserted here marks the key as requested, so repeated customers or
        // addresses are queried once, and it remains as the answer when the database has no such
        // row.
        if (entrega < 1 && !clientes.contains(cliforn)) {
            clientes.insert(cliforn, {});
            codigos << cliforn;
        } else if (entrega >= 1 && !enderecos.contains(entrega)) {
            enderecos.insert(entrega, {});
            nregs << entrega;
        }
    }
    // The customer's own address by code, a delivery address by its key.
    const auto le = [&](const QString& sql, const QVariantList& chaves, const auto& guarda) {
        for (qsizetype i = 0; i < chaves.size(); i += kPorVez) {
            const QVariantList parte = chaves.mid(i, kPorVez);
            QSqlQuery& q = c.select(sql.arg(QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))), parte);
            while (q.next()) {
                Destinatario d;
                // Both selects return the key in column 0 and these nine fields in the same order
                // after it, hence k + 1. A change to one select has to be made in the other and
                // here.
                QString* campos[] = {&d.nome, &d.endereco, &d.num, &d.complemento, &d.bairro,
                                     &d.cidade, &d.estado, &d.cep, &d.telefone};
                for (int k = 0; k < 9; ++k)
                    *campos[k] = q.value(k + 1).toString().trimmed();
                guarda(q.value(0), d);
            }
            q.finish();
        }
    };
    le(QStringLiteral("select codigo, nome, endereco, num, complemento, bairro, cidade, estado, cep, telres "
                      "from cliforn where tipo = 'C' and codigo in (%1)"),
       codigos, [&](const QVariant& k, const Destinatario& d) { clientes[k.toString()] = d; });
    le(QStringLiteral("select nreg, contatoe, ende, nume, comple, bairroe, cide, ufe, cepe, tele "
                      "from entrega where nreg in (%1)"),
       nregs, [&](const QVariant& k, const Destinatario& d) { enderecos[k.toInt()] = d; });
    // Rebuilt from the request list and not from the query results, so repeats and keys without a
    // row keep their places and the caller can index both lists alike.
    QList<Destinatario> r;
    r.reserve(parcelas.size());
    for (const auto& [cliforn, entrega] : parcelas)
        r << (entrega < 1 ? clientes.value(cliforn) : enderecos.value(entrega));
    return r;
}

QString DestinatarioNacional(const Destinatario& d, int nf)
{
    // Opens and closes both the destinatario and the nacional element, so the result can be
    // inserted whole. Values go through elementoPlp for escaping, and the fields with no data here
    // are written as empty elements.
    return QStringLiteral("<destinatario>") + elementoPlp(QStringLiteral("nome_destinatario"), d.nome)
        + elementoPlp(QStringLiteral("telefone_destinatario"), SoDigitos(d.telefone)) + vazio("celular_destinatario")
        + vazio("email_destinatario") + elementoPlp(QStringLiteral("logradouro_destinatario"), d.endereco)
        + elementoPlp(QStringLiteral("complemento_destinatario"), d.complemento)
        + elementoPlp(QStringLiteral("numero_end_destinatario"), d.num) + vazio("cpf_cnpj_destinatario")
        + QStringLiteral("</destinatario><nacional>") + elementoPlp(QStringLiteral("bairro_destinatario"), d.bairro)
        + elementoPlp(QStringLiteral("cidade_destinatario"), d.cidade)
        + elementoPlp(QStringLiteral("uf_destinatario"), d.estado)
        + elementoPlp(QStringLiteral("cep_destinatario"), SoDigitos(d.cep))
        + QStringLiteral("<codigo_usuario_postal/><centro_custo_cliente/>")
        + elementoPlp(QStringLiteral("numero_nota_fiscal"), QString::number(nf))
        + QStringLiteral("<serie_nota_fiscal/><valor_nota_fiscal/><natureza_nota_fiscal/>") + vazio("descricao_objeto")
        + QStringLiteral("<valor_a_cobrar>0,0</valor_a_cobrar></nacional>");
}

Dimensoes ChecaDimensoes(db::Connection& c, int nped)
{
    // The explicit QList<int> selects the list overload; passing the plain number would call this
    // same function again.
    return ChecaDimensoes(c, QList<int>{nped}).value(0);
}

QList<Dimensoes> ChecaDimensoes(db::Connection& c, const QList<int>& npeds)
{
    struct Soma {
        double peso = 0, altura = 0, largura = 0, lombada = 0;
        int itens = 0;
    };
    QList<Dimensoes> r(npeds.size());
    QList<Soma> somas(npeds.size());
    // Leaves before the SQL is built, since an empty list would produce "in ()".
    if (npeds.isEmpty())
        return r;
    QHash<int, int> posicao;
    QVariantList valores;
    for (int i = 0; i < npeds.size(); ++i) {
        posicao.insert(npeds[i], i);
        valores << npeds[i];
    }
    const QString lista = QStringList(npeds.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // Every item of the orders counts, by its quantity; a product without a
    // marketplace record has no size and fails. SQLite joins the products' weight and
    // sizes; PostgreSQL looks them up by key for each item, since a join has it hash
    // the whole catalogue on its case-blind codes to serve a few items.
    const QString produto = c.dialect().isSQLite()
        ? QStringLiteral("coalesce(l.peso, 0), coalesce(max(v.altura), 0), coalesce(max(v.largura), 0), "
                         "coalesce(max(v.lombada), 0) from movcli m left join livros l on l.nbook = m.nbook "
                         "left join lv_mp v on v.nbook = m.nbook where m.nped in (%1) group by m.nreg")
        : QStringLiteral("coalesce((select l.peso from livros l where l.nbook = m.nbook), 0), "
                         "coalesce((select max(v.altura) from lv_mp v where v.nbook = m.nbook), 0), "
                         "coalesce((select max(v.largura) from lv_mp v where v.nbook = m.nbook), 0), "
                         "coalesce((select max(v.lombada) from lv_mp v where v.nbook = m.nbook), 0) "
                         "from movcli m where m.nped in (%1)");
    QSqlQuery& q = c.select(QStringLiteral("select m.nped, m.nbook, coalesce(m.qtde, 0), ") + produto.arg(lista)
                                + QStringLiteral(" order by m.nped, m.nreg"),
                            valores);
    while (q.next()) {
        const int i = posicao.value(q.value(0).toInt());
        Soma& s = somas[i];
        // Counted before the size check, so an order whose products lack sizes reports those
        // products and is not also reported as having no items.
        ++s.itens;
        const double qt = q.value(2).toDouble();
        const double p = q.value(3).toDouble(), a = q.value(4).toDouble(), l = q.value(5).toDouble(),
                     e = q.value(6).toDouble();
        // One missing measure is enough to refuse the whole order, but the loop goes on so that
        // the remaining faulty products are named as well.
        if (p <= 0 || a <= 0 || l <= 0 || e <= 0) {
            r[i].problemas << QStringLiteral("Produto ") + q.value(1).toString().trimmed()
                    + QStringLiteral(" sem peso ou dimensões");
            continue;
        }
        // The items are treated as one pile: weight and thickness add up by quantity, while the
        // two face measures take the largest. Two copies of 300 weight, 2 thick, 23 by 16, plus
        // one of 500, 3 thick, 21 by 17, give 1100, 7, 23 and 17.
        s.peso += p * qt;
        s.lombada += e * qt;
        s.altura = std::max(s.altura, a);
        s.largura = std::max(s.largura, l);
    }
    q.finish();
    for (int i = 0; i < npeds.size(); ++i) {
        Dimensoes& d = r[i];
        const Soma& s = somas[i];
        if (s.itens == 0)
            d.problemas << QStringLiteral("Pedido ") + QString::number(npeds[i]) + QStringLiteral(" sem itens");
        d.ok = d.problemas.isEmpty();
        if (d.ok) {
            // The pile lies flat, so the summed thickness becomes the parcel's height and the
            // tallest book its length. The pile of 1100, 7, 23 and 17 goes out as weight 1120,
            // height 8, width 18 and length 24.
            d.peso = numeroPlp(s.peso + 20);
            d.altura = numeroPlp(s.lombada + 1);
            d.largura = numeroPlp(s.largura + 1);
            d.comprimento = numeroPlp(s.altura + 1);
        }
    }
    return r;
}

ObjetosPlp ObterPLPCorreios(db::Connection& c, const QString& contrato, const QList<LinhaPlp>& linhas)
{
    ObjetosPlp r;
    QHash<QString, QString> codigos;
    QList<int> npeds;
    QList<QPair<QString, int>> parcelas;
    for (const LinhaPlp& l : linhas) {
        npeds << l.nped;
        parcelas << qMakePair(l.cliforn, l.entrega);
    }
    // Read for the whole list before the loop, with one size query instead of one per order; both
    // results line up with linhas by index.
    const QList<Dimensoes> dimensoes = ChecaDimensoes(c, npeds);
    const QList<Destinatario> destinatarios = leDestinatarios(c, parcelas);
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaPlp& l = linhas[i];
        const Dimensoes& dim = dimensoes[i];
        // A refused order is put in recusados with its reasons and adds nothing to the other lists
        // or the XML, so npeds, numeros and etiquetas stay parallel and describe just the objects
        // sent.
        if (!dim.ok) {
            r.recusados << l.nped;
            r.problemas += QStringLiteral("Nota Fiscal ") + QString::number(l.nf) + QStringLiteral(" - ") + l.nome
                + QLatin1Char('\r') + dim.problemas.join(QLatin1Char('\r')) + QLatin1Char('\r');
            continue;
        }
        // The posting code is looked up once per carrier code; an empty answer is remembered too
        // and is then written as an empty element.
        if (!codigos.contains(l.servico))
            codigos.insert(l.servico, c.scalar(QStringLiteral("select codigo from serv_correios where contrato = ? "
                                                              "and servico = ?"),
                                               {contrato, l.servico})
                                          .toString()
                                          .trimmed());
        r.npeds << l.nped;
        r.numeros << l.etiqueta;
        // Drops the check digit at index 10: AA473124829BR becomes AA47312482BR. The full number
        // stays in numeros and in the object's XML.
        r.etiquetas << l.etiqueta.left(10) + l.etiqueta.mid(11, 2);
        r.objetos += QStringLiteral("<objeto_postal>") + elementoPlp(QStringLiteral("numero_etiqueta"), l.etiqueta)
            + QStringLiteral("<codigo_objeto_cliente/>")
            + elementoPlp(QStringLiteral("codigo_servico_postagem"), codigos.value(l.servico))
            + QStringLiteral("<cubagem>0,00</cubagem>") + elementoPlp(QStringLiteral("peso"), dim.peso)
            + QStringLiteral("<rt1/><rt2/><restricao_anac/>")
            + DestinatarioNacional(destinatarios[i], l.nf)
            + QStringLiteral("<servico_adicional><codigo_servico_adicional>025</codigo_servico_adicional>"
                             "<valor_declarado>0,00</valor_declarado></servico_adicional>"
                             "<dimensao_objeto><tipo_objeto>002</tipo_objeto>")
            + elementoPlp(QStringLiteral("dimensao_altura"), dim.altura)
            + elementoPlp(QStringLiteral("dimensao_largura"), dim.largura)
            + elementoPlp(QStringLiteral("dimensao_comprimento"), dim.comprimento)
            + QStringLiteral("<dimensao_diametro>0</dimensao_diametro></dimensao_objeto>"
                             "<data_postagem_sara/><status_processamento>0</status_processamento>"
                             "<numero_comprovante_postagem/><valor_cobrado/></objeto_postal>");
    }
    return r;
}

// Changes the orders' state in one transaction, so a failure part way does not leave a half-marked
// list committed. A negative somenteDe changes rows whatever their state; otherwise a row that has
// already left that state is passed over silently, and the caller is not told how many changed.
void marcaSituacao(db::Connection& c, const QList<int>& npeds, int st, int somenteDe)
{
    db::Transaction t(c);
    for (const int nped : npeds)
        if (somenteDe < 0)
            c.exec(QStringLiteral("update etiquetas set st = ? where nped = ?"), {st, nped});
        else
            c.exec(QStringLiteral("update etiquetas set st = ? where nped = ? and st = ?"), {st, nped, somenteDe});
    t.commit();
}

} // namespace nvx::correios
