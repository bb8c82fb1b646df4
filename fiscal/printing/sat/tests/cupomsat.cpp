/*
 * Fills the models directly, with no file or parser involved, so a receipt test starts from known
 * values and changes only what it is about. The sale has to be built first, because the
 * cancellation copies its version, key, moment, serial number, consumer and total. The amounts
 * agree with each other, and a test that alters one of them has to adjust the others it depends
 * on.
 */
#include "fiscal/printing/sat/tests/cupomsat.h"

#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"

using namespace Qt::Literals::StringLiterals;

namespace nvx::sat::teste {

using nfe::TDateTime;

void VendaSAT(cfe::TCFe& c)
{
    c.Clear();
    c.infCFe.versao = Currency::fromDouble(0.07);
    c.infCFe.ID = u"35260311222333000181590009000040001231234560"_s;
    c.ide.cUF = 35;
    c.ide.modelo = 59;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 123;
    c.ide.dhEmi = TDateTime::fromParts(2026, 3, 5, 14, 7, 9);
    c.ide.tpAmb = nfe::taProducao;
    c.ide.CNPJ = u"16716114000172"_s;
    c.ide.assinaturaQRCODE = u"Q5DLkpdRijIRGY6YSSNsTWK1TztHL1vD0V1Jc4spo/CEUqICEb9SFy82ym8EhBRZjbh3btsZhF+sjHqEMR159i4agru9x6KsepK/q0E2e5xlU5cv3m1woYfgHyOkWDNcSdMsS6bBh2Bpq6s89yJ9Q6qh/J8YHi306ce9Tqb/drKvN2XdE5noRSS32TAWuaQEVOtyQhnN6x0hn2sn1omhmIbjDtvN8Y+O1QwKr8nN3AGNUOqJeYA2SvL08AEtIwuBbTq8vXaU6W5NkbIRVPeYuWWLTPkMUzGfrpXwkaSRoORHHuWL4+hExXDbvcUqajtGQ+KuCcrOWzAZqaE5w=="_s;
    c.ide.numeroCaixa = 2;
    c.Emit.CNPJ = u"11222333000181"_s;
    c.Emit.xNome = u"Livraria Norvane Ltda"_s;
    c.Emit.xFant = u"Livraria Norvane"_s;
    c.Emit.IE = u"111111111111"_s;
    c.Emit.IM = u"123123"_s;
    c.Emit.EnderEmit.xLgr = u"Rua das Acácias"_s;
    c.Emit.EnderEmit.nro = u"120"_s;
    c.Emit.EnderEmit.xCpl = u"Loja 2"_s;
    c.Emit.EnderEmit.xBairro = u"Centro"_s;
    c.Emit.EnderEmit.xMun = u"São Paulo"_s;
    c.Emit.EnderEmit.CEP = 1310100;
    c.Emit.cRegTrib = nfe::RTRegimeNormal;
    c.Dest.CNPJCPF = u"12345678909"_s;
    c.Dest.xNome = u"Maria da Silva"_s;

    // Each item is completely filled before the next New, so no reference is used after the
    // collection has grown. The first item is 2 x 45.50 = 91.00.
    cfe::TDetCollectionItem& a = c.Det.New();
    a.nItem = 1;
    a.Prod.cProd = u"9788535914849"_s;
    a.Prod.cEAN = u"9788535914849"_s;
    a.Prod.xProd = u"Dom Casmurro"_s;
    a.Prod.uCom = u"UN"_s;
    a.Prod.qCom = Currency::fromUnits(2);
    a.Prod.vUnCom = 45.5;
    a.Prod.vProd = Currency::fromUnits(91);
    a.Imposto.vItem12741 = Currency::fromDouble(12.34);
    cfe::TDetCollectionItem& b = c.Det.New();
    // This item has no cEAN and no vItem12741, so tests can tell an item with those values from
    // one without.
    b.nItem = 2;
    b.Prod.cProd = u"L-0042"_s;
    b.Prod.xProd = u"Memórias Póstumas de Brás Cubas"_s;
    b.Prod.uCom = u"UN"_s;
    b.Prod.qCom = Currency::fromUnits(1);
    b.Prod.vUnCom = 39.9;
    b.Prod.vProd = Currency::fromDouble(39.9);

    // 91.00 + 39.90 = 130.90. The tax total of 12.34 is the first item's alone.
    c.Total.ICMSTot.vProd = Currency::fromDouble(130.9);
    c.Total.vCFe = Currency::fromDouble(130.9);
    c.Total.vCFeLei12741 = Currency::fromDouble(12.34);
    cfe::TMPCollectionItem& dinheiro = c.Pagto.New();
    dinheiro.cMP = nfe::mpDinheiro;
    dinheiro.vMP = Currency::fromUnits(100);
    cfe::TMPCollectionItem& cartao = c.Pagto.New();
    cartao.cMP = nfe::mpCartaodeCredito;
    cartao.vMP = Currency::fromUnits(50);
    // 100.00 in cash plus 50.00 by card makes 150.00, and 150.00 - 130.90 leaves 19.10.
    c.Pagto.vTroco = Currency::fromDouble(19.1);
    // The receipt turns the semicolon into a line break, so this text covers that rule too.
    c.InfAdic.infCpl = u"Pedido 555;Vendedor: Ana"_s;
}

void CancelamentoSAT(const cfe::TCFe& venda, cfecanc::TCFeCanc& k)
{
    k.Clear();
    k.infCFe.versao = venda.infCFe.versao;
    k.infCFe.ID = u"35260311222333000181590009000040001241234567"_s;
    // The sale's model keeps its key without the prefix, while chCanc holds it as the file writes
    // it, so "CFe" is put back here.
    k.infCFe.chCanc = u"CFe"_s + venda.infCFe.ID;
    k.infCFe.dhEmi = venda.ide.dhEmi;
    k.ide.cUF = 35;
    k.ide.nserieSAT = venda.ide.nserieSAT;
    k.ide.nCFe = 124;
    // The cancellation's own moment, 14:30:00, differs from the sale's 14:07:09 kept in infCFe, so
    // a receipt that mixed them up would show it.
    k.ide.dhEmi = TDateTime::fromParts(2026, 3, 5, 14, 30, 0);
    k.ide.assinaturaQRCODE = u"CANCQRSIG0123456789"_s;
    k.Dest.CNPJCPF = venda.Dest.CNPJCPF;
    k.Total.vCFe = venda.Total.vCFe;
}

} // namespace nvx::sat::teste
