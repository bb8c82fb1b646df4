/*
 * Builds the order that a test invoices: it inserts the registration rows, opens the data module's
 * order buffers and then lets the test fill them through small helpers. PreparaPedido has to run
 * first, because it stores the data module pointer that the helpers writing to the buffers use.
 * Items go to AuxPed and raise the running total on the AuxCtr row, while payments go to AxPgto on
 * their own and are not checked against that total. venda only fills an argument structure and
 * touches no buffer, so a test combines its result with whatever items and payments it has added.
 */
#include "pedidoteste.h"

#include "core/bib/bib_lookups.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <stdexcept>

namespace nvx::invoicing::teste {

// Keeps a plain pointer to the data module without owning it, so the module must outlive this
// object. The rows are inserted with fixed keys, so the method expects a database where they are
// not there yet.
void PedidoTeste::PreparaPedido(core::TDM& dm)
{
    dmPedido_ = &dm;
    db::Connection& c = dm.connection();
    c.exec("INSERT INTO EMPRESA (FILIAL, ESTADO, HOMOLOGACAO, CONTINGENCIA, CONT_NFCE, CODUF, CODMUN, CGC, INSCR,"
           " RAZSOCIAL, NOME, CRT, TELRES, CEP, ENDERECO, NUM, BAIRRO, CIDADE, EMAIL_NFE, NFE_BR_DP, NFCOD, VLNF,"
           " CLIENTE, VENDEDOR, NPED, FRMPGTO, PADRAO_DESCRICAO_NFE)"
           " VALUES ('001', 'SP', false, 0, 0, 35, 3550308, '11.222.333/0001-81', '110.042.490.114',"
           " 'LIVRARIA TESTE LTDA', 'LIVRARIA TESTE', 3, '1133334444', '01305-100', 'RUA AUGUSTA', '1500',"
           " 'CONSOLACAO', 'SAO PAULO', false, false, 'ISBN', 'N', true, true, true, 'R', 0)");
    c.exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ESTADO, CGC, INSCR, FJ, CONTRIBUINTE, CODMUN, CIDADE,"
           " CEP, ENDERECO, NUM, BAIRRO, TELRES, EMAIL)"
           " VALUES ('000123', 'C', 'COLEGIO MODELO', 'COLEGIO MODELO S.A.', 'SP', '11.444.777/0001-61', '',"
           " 'J', false, 3550308, 'SAO PAULO', '01310-100', 'AV PAULISTA', '900', 'BELA VISTA', '1122223333',"
           " 'compras@modelo.com.br')");
    c.exec("INSERT INTO TPOP (CODIGO, ES, NOME) VALUES ('2', 'S', 'VENDA')");
    c.exec("INSERT INTO TPOP (CODIGO, ES, NOME) VALUES ('8', 'S', 'DEVOLUCAO DE COMPRA')");
    c.exec("INSERT INTO TPOP (CODIGO, ES, NOME) VALUES ('K', 'S', 'DOACAO')");
    // Each string supplies the first six column values in the order of the insert, from CODIGO to
    // LOJA_MKT, and ATIVO and CTAREC are true for them all. 'CC', for instance, gets TPAG 03,
    // TBAND 02 and an acquirer CNPJ, with both intermediary columns null.
    for (const char* f : {"'R$', '01', NULL, NULL, NULL, NULL", "'CC', '03', '02', '60701190000104', NULL, NULL",
                          "'BR', '15', NULL, NULL, NULL, NULL", "'OU', '99', NULL, NULL, NULL, NULL",
                          "'ML', '17', NULL, NULL, '03007331000141', 'LOJA-987'", "'XX', 'ZZ', NULL, NULL, NULL, NULL"})
        c.exec(QStringLiteral("INSERT INTO FPG (CODIGO, TPAG, TBAND, CNPJ_CREDENCIADORA, CNPJ_INTERMEDIADORA, LOJA_MKT,"
                              " ATIVO, CTAREC) VALUES (%1, true, true)")
                   .arg(QString::fromLatin1(f)));
    c.exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, ICMS, IBPT, IBPT_FED, IBPT_MUN) VALUES ('A', 'LIVROS', 18, 10, 3.45, 0)");
    c.exec("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('RJ', 'RIO DE JANEIRO', 12, 20)");
    c.exec("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('SP', 'SAO PAULO', 7, 18)");
    c.exec("INSERT INTO CONTADOR (CODIGO, CGC, AUTXML) VALUES ('CTD001', '22.333.444/0001-81', true)");
    c.exec("INSERT INTO CONTADOR (CODIGO, CGC, AUTXML) VALUES ('CTD002', '33.444.555/0001-81', true)");
    c.exec("INSERT INTO TRANSP (CODIGO, NOME, CGC, ENDERECO, BAIRRO, CIDADE, ESTADO, INSCR)"
           " VALUES ('T1', 'TRANSPORTES RAPIDOS', '44.555.666/0001-81', 'RUA DAS CARGAS 10', 'BRAS', 'SAO PAULO', 'SP', '')");

    // The header buffer gets its one row here, because item and totalNF only edit the current row
    // and never append one.
    dm.AuxCtr.createDataSet();
    dm.AuxCtr.append();
    dm.AuxCtr.post();
    dm.AuxPed.createDataSet();
    // The query is closed to switch cached updates on and then opened again, so it is already in
    // that mode when pagamento appends the first row.
    dm.AxPgto.close();
    dm.AxPgto.setCachedUpdates(true);
    dm.AxPgto.open();
    // The context is reached through a global accessor, so a CPF set by an earlier test would
    // otherwise carry over into this order.
    core::contexto().CPFCupom.clear();
    parte(QStringLiteral("000123"));
}

ArgumentosNFe PedidoTeste::venda() const
{
    ArgumentosNFe a;
    a.Op = QStringLiteral("2");
    a.NaturezaOperacao = QStringLiteral("VENDA DE MERCADORIA");
    a.CFOP = QStringLiteral("5102");
    a.ClienteFornecedor = QStringLiteral("000123");
    a.Vendedor = QStringLiteral("JOAO");
    a.FPG = QStringLiteral("R$");
    a.FPGRed = QStringLiteral("A VISTA");
    a.NF = 1234;
    a.Serie = 1;
    a.Nped = 5678;
    a.DtEmissao = QDate::currentDate();
    // Copied from the issue date instead of asking for today again, so the two dates agree even
    // when the call runs across midnight.
    a.DtSaida = a.DtEmissao;
    return a;
}

// Stores the values as given and derives none of them: with qtde 2 and valor left at its default,
// the row still holds 50. A test that changes quantity or price must set valor itself.
void PedidoTeste::item(const Item& i)
{
    db::MemDataSet& it = dmPedido_->AuxPed;
    it.append();
    it["NBOOK"] = i.nbook;
    it["ISBN"] = i.isbn;
    it["TITULO"] = i.titulo;
    it["SHORTN"] = QStringLiteral("CIALET");
    it["TPPROD"] = QStringLiteral("A");
    it["CFOP"] = i.cfop;
    it["QTDE"] = i.qtde;
    it["UN"] = QStringLiteral("UN");
    it["PRLISTA"] = i.prlista;
    it["PRUNIT"] = i.prunit;
    it["VALOR"] = i.valor;
    it["NCM"] = i.ncm;
    it["CST"] = i.cst;
    it["ORIG"] = i.orig;
    it["BASEICMS"] = i.baseicms;
    it["ALIQICMS"] = i.aliqicms;
    it["VICMS"] = i.vicms;
    it["BASEIPI"] = i.baseipi;
    it["ALIQIPI"] = i.aliqipi;
    it["VIPI"] = i.vipi;
    it["VST"] = i.vst;
    it["CSTIPI"] = i.cstipi;
    it["CSTPIS"] = QStringLiteral("07");
    it["CSTCOFINS"] = QStringLiteral("07");
    it["NREGANT"] = i.nregant;
    it.post();
    dmPedido_->AuxCtr.edit();
    // Only valor enters the total, so IPI and ST do not: two default items give 100 whatever their
    // vipi and vst. A test that needs those in the total calls totalNF afterwards.
    dmPedido_->AuxCtr["TOTALNF"] = dmPedido_->AuxCtr["TOTALNF"].asFloat() + i.valor;
    dmPedido_->AuxCtr.post();
}

void PedidoTeste::pagamento(const QString& tipo, double valor, const QDate& data, const QString& ndocto)
{
    db::Query& pg = dmPedido_->AxPgto;
    pg.append();
    pg["TIPO"] = tipo;
    pg["VALOR"] = valor;
    pg["DATA"] = QDateTime(data, QTime(0, 0));
    pg["NDOCTO"] = ndocto;
    pg.post();
}

void PedidoTeste::semPagamentos()
{
    db::Query& pg = dmPedido_->AxPgto;
    // Going back to the first row before each removal means the loop does not depend on where the
    // cursor lands after a deletion.
    while (!pg.isEmpty()) {
        pg.first();
        pg.remove();
    }
}

// Replaces the total built up by item. It belongs after the last item, since a later one adds its
// valor on top: totalNF(80) followed by a default item gives 130.
void PedidoTeste::totalNF(double total)
{
    dmPedido_->AuxCtr.edit();
    dmPedido_->AuxCtr["TOTALNF"] = total;
    dmPedido_->AuxCtr.post();
}

void PedidoTeste::parte(const QString& codigo, const QString& tipo)
{
    // A failed lookup stops the test at once with the type and code in the text, such as "sem a
    // parte C 000123", instead of letting it go on with the wrong party in the buffer.
    if (!Bib::AbreCliforn(tipo, codigo))
        throw std::runtime_error(QString(QStringLiteral("sem a parte ") + tipo + u' ' + codigo).toStdString());
}

} // namespace nvx::invoicing::teste
