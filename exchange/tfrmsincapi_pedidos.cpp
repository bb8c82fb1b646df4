// The purchase orders of TFrmSincAPI: the Catavento order document composed from
// the stored order and posted once, and the Inovação body posted once.
#include "core/sistema/tdm.h"
#include "exchange/jsonordenado.h"
#include "exchange/tfrmsincapi.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/net/httpsclient.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace nvx::exchange {

using core::DM;

namespace {

// Works on its own copy, since remove() edits in place. Only the characters 0 to 9 stay:
// "12.345/0001" becomes "123450001", and text without digits becomes empty.
QString digitosPedFF(const QString& s)
{
    return QString(s).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

// The answer of an order: -1 without an answer, its number on 200, else 0.
qint64 numeroRespostaPedido(const net::RespostaHttp& r, const char* membro, bool texto)
{
    // Kept apart from 0 so that a caller can tell an unanswered post from a refused one;
    // PedCompra_Catavento stores either in vNPedFF and returns false for both.
    if (r.status == 0)
        return -1;
    if (r.status != 200)
        return 0;
    DocumentoJson d;
    d.setString(r.corpo);
    const MembroJson v = d.lista().SearchByKey(QLatin1String(membro));
    // With texto the member must be a JSON string holding a whole positive number. A bare number,
    // "12a" or "0" gives 0.
    if (texto) {
        bool ok = false;
        const qint64 n = DocumentoJson::DefaultStrValue(v, QString()).toLongLong(&ok);
        return v.ehTexto() && ok && n > 0 ? n : 0;
    }
    // The other form is read as a double and cut towards zero, so a value below 1 is no order
    // number and a missing member takes the default 0.
    const double numero = DocumentoJson::DefaultExtValue(v, 0);
    const qint64 n = qint64(std::trunc(numero));
    return n > 0 && numero < 9.2e18 ? n : 0;
}

} // namespace

// Reads the order head and its company, then the items, builds the whole document in memory and
// posts it through PedidoCatavento. The result stays in vNPedFF; true means only that it is a
// positive number. A missing order returns before anything is posted.
bool TFrmSincAPI::PedCompra_Catavento(int nped)
{
    // Cleared before any database work, so that a missing order or an exception can't leave the
    // number of an earlier order here.
    vNPedFF = 0;
    db::Connection& c = DM->connection();
    try {
        QSqlQuery& cab = c.select(
            QStringLiteral("SELECT c.VLPED, e.RAZSOCIAL, e.NOME, e.EMAIL, e.CGC, e.INSCR, e.CRT, e.ENDERECO, e.NUM, e.COMPLEMENTO, "
                           "e.BAIRRO, e.CIDADE, e.ESTADO, e.CEP, e.TELRES, e.CONTATO FROM CTRPED c JOIN EMPRESA e ON e.FILIAL = c.FILIAL "
                           "WHERE c.NPED = ?"),
            {nped});
        if (!cab.next()) {
            cab.finish();
            return false;
        }
        // Column i goes to e[i - 1] because VLPED takes column 0: e[3] is CGC, e[6] ENDERECO,
        // e[14] CONTATO. A column added to the select shifts every index used below. All values
        // are copied out before finish(), which ends access to the row.
        QStringList e;
        for (int i = 1; i <= 15; ++i)
            e << cab.value(i).toString().trimmed();
        const qint64 vlped = EmCentavos(cab.value(0).toDouble());
        const qint64 crt = cab.value(6).toLongLong();
        cab.finish();
        // All amounts are in cents. prlista is for one unit, while desconto covers the whole
        // quantity of the line.
        struct ItemCatavento {
            qint64 qtde, prlista, desconto;
            QString barras;
        };
        QList<ItemCatavento> itens;
        qint64 descontoTotal = 0; // in ten-thousandths of a real
        // The left join keeps an item whose book is missing from LIVROS; Codigo13 then gets an
        // empty text. PEDFOR's NREG fixes the order of the items in the document.
        QSqlQuery& it = c.select(QStringLiteral("SELECT p.QTDE, p.PRLISTA, p.PRUNIT, l.ISBN1 FROM PEDFOR p LEFT JOIN LIVROS l "
                                                "ON l.NBOOK = p.NBOOK WHERE p.NPED = ? ORDER BY p.NREG"),
                                 {nped});
        while (it.next()) {
            // Prices to the ten-thousandth, as stored; the item's discount cut (not
            // rounded) to whole cents, the order's rounded.
            const qint64 qtde = std::llround(it.value(0).toDouble());
            const qint64 lista = std::llround(it.value(1).toDouble() * 10000), unit = std::llround(it.value(2).toDouble() * 10000);
            // One unit listed at 10.0000 and bought at 9.9925 gives 100000 - 99925 = 75. The item
            // sends 75 / 100 = 0 cents, but the order sends (75 + 50) / 100 = 1 cent, so the
            // items' discounts need not add up to the order's. A unit price above the list price
            // makes the value negative.
            const qint64 desconto = qtde * (lista - unit);
            itens.append({qtde, (lista + 50) / 100, desconto / 100, Codigo13(it.value(3).toString())});
            descontoTotal += desconto;
        }
        it.finish();
        const QDateTime agora = QDateTime::currentDateTime();
        const QString criado = agora.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + agora.toString(QStringLiteral("HH:mm"));
        const QString cgc = e[3];
        JsonOrdenado d;
        d.abreObjeto();
        // The half added to the discount takes the sign of the total, because integer division
        // cuts towards zero: -75 becomes -125 / 100 = -1 cent, as 75 becomes 1.
        d.chave(QStringLiteral("Cabecalho")).abreObjeto()
            .texto(QStringLiteral("Codigo"), QString::number(nped))
            .texto(QStringLiteral("CriadoEm"), criado)
            .inteiro(QStringLiteral("ValorDoFrete"), 0)
            .inteiro(QStringLiteral("TipoDeFrete"), 4)
            .centavos(QStringLiteral("ValorTotal"), vlped)
            .inteiro(QStringLiteral("Situacao"), 0)
            .inteiro(QStringLiteral("TipoDeConsumidor"), 1)
            .inteiro(QStringLiteral("TipoDeImportacao"), 0)
            .texto(QStringLiteral("Classificacao"), e[14])
            .texto(QStringLiteral("Observacoes"), QStringLiteral("Compra direta B2B"))
            .centavos(QStringLiteral("ValorDeDesconto"), (descontoTotal + (descontoTotal < 0 ? -50 : 50)) / 100)
            .inteiro(QStringLiteral("TipoDeEnvio"), 11)
            .fechaObjeto();
        // The buyer's data come from the company row of the order's branch. Tipo follows the
        // length of the trimmed CGC as stored: 11 characters give 1, any other length 2. The
        // punctuation is removed only for the value sent.
        d.chave(QStringLiteral("EnderecoDeCobranca")).abreObjeto()
            .inteiro(QStringLiteral("RegTributario"), crt)
            .texto(QStringLiteral("Nome"), e[0])
            .texto(QStringLiteral("Apelido"), e[1])
            .texto(QStringLiteral("Email"), e[2])
            .texto(QStringLiteral("CnpjCpf"), digitosPedFF(cgc))
            .texto(QStringLiteral("RgIE"), digitosPedFF(e[4]))
            .inteiro(QStringLiteral("Tipo"), cgc.size() == 11 ? 1 : 2)
            .texto(QStringLiteral("Bairro"), e[9])
            .texto(QStringLiteral("CEP"), e[12])
            .texto(QStringLiteral("Cidade"), e[10])
            .texto(QStringLiteral("Complemento"), e[8])
            .texto(QStringLiteral("Destinatario"), e[14])
            .texto(QStringLiteral("LinhaDeEndereco"), e[6] + QLatin1Char(' ') + e[7])
            .texto(QStringLiteral("Pais"), QStringLiteral("Brasil"))
            .texto(QStringLiteral("TelefoneFixo"), e[13])
            .texto(QStringLiteral("UF"), e[11])
            .fechaObjeto();
        // A single instalment repeats the head's ValorTotal and CriadoEm through the same two
        // variables, so the head and the invoice can't disagree.
        d.chave(QStringLiteral("Faturas")).abreLista().abreObjeto()
            .texto(QStringLiteral("NumeroDeParcelas"), QStringLiteral("1"))
            .centavos(QStringLiteral("Valor"), vlped)
            .texto(QStringLiteral("AprovadoEm"), criado)
            .inteiro(QStringLiteral("FormaDePagamentoId"), 7)
            .fechaObjeto().fechaLista();
        // An order without PEDFOR rows sends an empty list and is still posted.
        d.chave(QStringLiteral("Itens")).abreLista();
        for (const ItemCatavento& i : itens)
            d.abreObjeto()
                .inteiro(QStringLiteral("Quantidade"), i.qtde)
                .centavos(QStringLiteral("ValorUnitario"), i.prlista)
                .centavos(QStringLiteral("Desconto"), i.desconto)
                .texto(QStringLiteral("CodigoDeBarras"), i.barras)
                .fechaObjeto();
        d.fechaLista().fechaObjeto();
        vNPedFF = PedidoCatavento(d.documento());
    } catch (const std::exception&) {
        // If the exception comes before the assignment above is complete, vNPedFF is still the 0
        // set at the start.
        return false;
    }
    return vNPedFF > 0;
}

qint64 TFrmSincAPI::PedidoCatavento(const QByteArray& documento)
{
    // Resposta is a member shared with PedidoInovacao, so the answer has to be read before another
    // post is made.
    Post_FFExt(QStringLiteral("Catavento"), URLBaseFFExt + QStringLiteral("/BDIApi/Pedido/Salvar"), documento);
    return numeroRespostaPedido(*Resposta, "Id", false);
}

qint64 TFrmSincAPI::PedidoInovacao(const QByteArray& corpo)
{
    // Here the number is expected as text in "PEDIDO", where Catavento's comes as a JSON number in
    // "Id"; swapping the flag would turn good answers into 0.
    Post_FFExt(u8("Inovação"), URLBaseFFExt + QStringLiteral("/pedidos"), corpo);
    return numeroRespostaPedido(*Resposta, "PEDIDO", true);
}

} // namespace nvx::exchange
