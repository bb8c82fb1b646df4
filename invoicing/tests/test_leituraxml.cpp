// The reading of a supplier's NF-e into the order's item buffer on a small catalog, on
// both engines: the product found by its 978 EAN with its type's data, two products
// of one EAN, the supplier's own code kept in USUARIO, the Simples supplier's ST and
// IPI carried as other expenses, an item without product or known type reported in the
// history, the divisions by zero, a return that settles the party's earlier purchase,
// a document of 990 items, and a SAT coupon read back.
#include "emissaotest.h"

#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "documentonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/impressaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nvx;

namespace {

class LeituraXMLTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un, cstipie, cstpise, cstcofinse) values"
                            " ('L', 'LIVRO', '49019900', 'UN', '03', '50', '50'), ('C', 'CADERNO', '48202000', 'PC', null,"
                            " '50', '50')"));
        const char* livros[][6] = {
            // nbook, isbn1, supplier, nsuppl, tpprod, title
            {"000010", "9788535902778", "F01", "", "L", "DOM CASMURRO"},
            {"000020", "7891234567895", "F01", "", "L", "AGENDA A"},
            {"000030", "7891234567895", "F01", "", "L", "AGENDA B"},
            {"000040", "", "F01", "123", "L", "LIVRO DO FORNECEDOR"},
            {"000050", "9788535900019", "F01", "", "C", "CADERNO"},
        };
        for (const auto& l : livros)
            exec(QStringLiteral("insert into livros (nbook, isbn1, supplier, nsuppl, tpprod, title, ativo, prcusto)"
                                " values (?,?,?,?,?,?,?,0)"),
                 {QString::fromLatin1(l[0]), QString::fromLatin1(l[1]), QString::fromLatin1(l[2]),
                  *l[3] ? QVariant(QString::fromLatin1(l[3])) : QVariant(), QString::fromLatin1(l[4]),
                  QString::fromLatin1(l[5]), true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj) values ('F01', 'F', 'DISTRIBUIDORA',"
                            " 'SP', 'J')"));
        nota_ = &NovaNota();
    }
    void TearDown() override
    {
        core::contexto().RotImpNFe = false;
        EmissaoTest::TearDown();
    }
    nfe::TNFe& NovaNota()
    {
        form_->NvNFe->NotasFiscais().Clear();
        nfe::TNFe& n = form_->NvNFe->NotasFiscais().Add().NFe();
        nfe::teste::PreencherNFe(n);
        n.Det.Clear();
        n.InfAdic.infCpl = QStringLiteral("PEDIDO 77");
        return n;
    }
    // An item of `qtde` at `preco`, with that EAN and code.
    nfe::TDetCollectionItem& Item(const char* ean, const char* cprod, double qtde = 2, double preco = 10)
    {
        nfe::TDetCollectionItem& d = nfe::teste::AdicionarItem(*nota_, nota_->Det.Count() + 1);
        d.Prod.cEAN = QString::fromLatin1(ean);
        d.Prod.cProd = QString::fromLatin1(cprod);
        d.Prod.qCom = Currency::fromDouble(qtde);
        d.Prod.vUnCom = preco;
        d.Prod.vProd = Currency::fromDouble(qtde * preco);
        return d;
    }
    bool Le(const char* op = "5", const char* uso = "Comercial")
    {
        return form_->RotImpXML(QString::fromLatin1(op), QStringLiteral("F01"), QStringLiteral("F"), QStringLiteral("J"),
                                QStringLiteral("SP"), QString::fromLatin1(uso), true);
    }
    // Field `campo` of buffer row `linha` (1-based, in reading order).
    QVariant Campo(int linha, const char* campo)
    {
        db::DataSet& ap = dm_->AuxPed;
        ap.setIndexFieldNames(QStringLiteral("NINT"));
        ap.setRecNo(linha);
        return ap[QString::fromLatin1(campo)].value();
    }
    QString Historico() const { return form_->Memo->toPlainText(); }

    nfe::TNFe* nota_ = nullptr;
};

// The catalog match of each kind of item: its code, type, unit, entry CSTs, ISBN,
// supplier code and CFOP; items not found or of several products keep the XML's data.
TEST_P(LeituraXMLTest, ItensCasadosComOCatalogo)
{
    Item("9788535902778", "X1");
    Item("7891234567895", "X2");
    Item("", "000123");
    Item("", "ZZ-9").Prod.NCM = QStringLiteral("49019900");
    EXPECT_TRUE(Le()) << Historico().toStdString();
    ASSERT_EQ(dm_->AuxPed.recordCount(), 4);
    const struct {
        int linha;
        const char *nbook, *tpprod, *un, *usuario, *cstpis;
    } casos[] = {
        {1, "000010", "L", "UN", "", "50"},
        {2, "DUPLIC", "", "", "", ""},
        {3, "000040", "L", "UN", "123", "50"},
        {4, "", "", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(Campo(c.linha, "NBOOK").toString().trimmed(), QString::fromLatin1(c.nbook));
        EXPECT_EQ(Campo(c.linha, "TPPROD").toString().trimmed(), QString::fromLatin1(c.tpprod));
        EXPECT_EQ(Campo(c.linha, "UN").toString().trimmed(), QString::fromLatin1(c.un));
        EXPECT_EQ(Campo(c.linha, "USUARIO").toString().trimmed(), QString::fromLatin1(c.usuario));
        EXPECT_EQ(Campo(c.linha, "CSTPIS").toString().trimmed(), QString::fromLatin1(c.cstpis));
        EXPECT_EQ(Campo(c.linha, "QTDE").toInt(), 2);
        EXPECT_EQ(Campo(c.linha, "QTDE_XML").toInt(), 2);
        EXPECT_DOUBLE_EQ(Campo(c.linha, "VALOR").toDouble(), 20.0);
        EXPECT_EQ(Campo(c.linha, "NLINHA").toInt(), c.linha - 1);
    }
    EXPECT_EQ(Campo(2, "ISBN").toString(), QStringLiteral("7891234567895"));
    EXPECT_EQ(Campo(2, "TITULO").toString(), nota_->Det.Items(1).Prod.xProd);
    // Not found: the XML's CFOP unchanged.
    EXPECT_EQ(Campo(4, "CFOP").toString(), QStringLiteral("5102"));
    EXPECT_EQ(form_->OBSXML, QStringLiteral("PEDIDO 77"));
}

// What makes the reading report: an item whose product type lacks an entry CST, an
// item of no product whose NCM no type has, a fractional quantity cut to a whole one.
// Every item still gets its row.
TEST_P(LeituraXMLTest, ProblemasVaoParaOHistoricoEOsItensFicam)
{
    Item("9788535900019", "X1");
    Item("", "SEM-CADASTRO").Prod.NCM = QStringLiteral("99999999");
    Item("9788535902778", "X3", 2.5);
    nvx::testing::ScopedUi ui;
    EXPECT_FALSE(form_->ImportarXML(QStringLiteral("5"), QStringLiteral("F01"), QStringLiteral("F"),
                                    QStringLiteral("J"), QStringLiteral("SP"), QStringLiteral("Comercial"), true));
    EXPECT_EQ(dm_->AuxPed.recordCount(), 3);
    const QStringList linhas = Historico().split(QLatin1Char('\n'));
    EXPECT_EQ(linhas.value(0), u8("Histórico da Importação XML"));
    EXPECT_EQ(linhas.value(3), QStringLiteral("Código/ISBN   ") + u8("Descrição do Produto").leftJustified(51)
                                   + QStringLiteral("NCM/Tipo   Erro encontrado"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("000050").leftJustified(14) + QStringLiteral("CADERNO").leftJustified(51)
                                + QStringLiteral("C").leftJustified(10) + QStringLiteral("CADERNO - cadastro incompleto")))
        << Historico().toStdString();
    EXPECT_TRUE(Historico().contains(u8(" Tipo de Produto não cadastrado")));
    EXPECT_TRUE(Historico().contains(QStringLiteral("Quantidade fracionada 2.5 lida como 2")));
    EXPECT_EQ(Campo(3, "QTDE").toInt(), 2);
    EXPECT_TRUE(form_->BtnOK->isEnabled());
}

// The taxes: a Simples supplier's ST and IPI go to other expenses with the ICMS fields
// at zero; a normal supplier's ICMS, ST with the MVA worked out, IPI, PIS and COFINS
// are copied; the divisions by zero answer the unit price, 0 and 1.
TEST_P(LeituraXMLTest, ImpostosEDivisoesPorZero)
{
    {
        nota_->Emit.CRT = nfe::crtSimplesNacional;
        nfe::TDetCollectionItem& d = Item("9788535902778", "X1");
        d.Imposto.ICMS.CSOSN = nfe::csosn202;
        d.Imposto.ICMS.vBCST = Currency::fromUnits(100);
        d.Imposto.ICMS.vICMSST = Currency::fromUnits(10);
        d.Imposto.IPI.vIPI = Currency::fromUnits(5);
        ASSERT_TRUE(Le()) << Historico().toStdString();
        EXPECT_DOUBLE_EQ(Campo(1, "VOUTRO").toDouble(), 15.0);
        for (const char* campo : {"BASEICMS", "VICMS", "BASEICMSST", "VST", "MVA", "VIPI"})
            EXPECT_DOUBLE_EQ(Campo(1, campo).toDouble(), 0.0) << campo;
        EXPECT_EQ(Campo(1, "CST").toString(), QStringLiteral("202"));
        EXPECT_EQ(Campo(1, "CSTIPI").toString(), QStringLiteral("03"));
    }
    nota_ = &NovaNota();
    {
        nfe::TDetCollectionItem& d = Item("9788535902778", "X1", 4, 25);
        d.Prod.vDesc = Currency::fromUnits(10);
        nfe::TICMS& icms = d.Imposto.ICMS;
        icms.CST = nfe::cst10;
        icms.vBC = Currency::fromUnits(90);
        icms.pICMS = Currency::fromUnits(18);
        icms.vICMS = Currency::fromDouble(16.2);
        icms.vBCST = Currency::fromUnits(150);
        icms.vICMSST = Currency::fromUnits(10);
        icms.pICMSST = Currency::fromUnits(18);
        d.Imposto.IPI.vIPI = Currency::fromUnits(10);
        d.Imposto.PIS.pPIS = Currency::fromDouble(1.65);
        d.Imposto.PIS.vPIS = Currency::fromDouble(1.49);
        nfe::TDetCollectionItem& zero = Item("9788535902778", "X2", 0, 7);
        zero.Prod.vProd = Currency();
        zero.Prod.vDesc = Currency::fromUnits(1);
        zero.Imposto.ICMS.CST = nfe::cst10;
        zero.Imposto.ICMS.vBCST = Currency::fromUnits(5);
        ASSERT_TRUE(Le()) << Historico().toStdString();
        EXPECT_DOUBLE_EQ(Campo(1, "PRUNIT").toDouble(), 22.5);
        EXPECT_DOUBLE_EQ(Campo(1, "DESCONTO").toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(Campo(1, "VALOR").toDouble(), 90.0);
        EXPECT_DOUBLE_EQ(Campo(1, "PRCUSTO").toDouble(), 22.5);
        EXPECT_DOUBLE_EQ(Campo(1, "BASEICMS").toDouble(), 90.0);
        EXPECT_DOUBLE_EQ(Campo(1, "VICMS").toDouble(), 16.2);
        EXPECT_DOUBLE_EQ(Campo(1, "MVA").toDouble(), 50.0);
        EXPECT_DOUBLE_EQ(Campo(1, "VIPI").toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(Campo(1, "VPIS").toDouble(), 1.49);
        EXPECT_EQ(Campo(1, "CST").toString(), QStringLiteral("10"));
        // Quantity 0, value 0, ICMS base and IPI 0.
        EXPECT_DOUBLE_EQ(Campo(2, "PRUNIT").toDouble(), 7.0);
        EXPECT_DOUBLE_EQ(Campo(2, "DESCONTO").toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(Campo(2, "MVA").toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(Campo(2, "VALOR").toDouble(), -1.0);
    }
}

// A return of an imported invoice with the party's earlier purchase: of the two
// products of one EAN the one the party bought is chosen, searched in the invoice the
// description names; without an earlier movement the quantity goes unlinked.
TEST_P(LeituraXMLTest, DevolucaoEscolheOProdutoDaCompraAnterior)
{
    core::contexto().RotImpNFe = true;
    exec(QStringLiteral("insert into ctr (nped, cliforn, nf) values (900, 'F01', 12345), (901, 'F01', 555)"));
    exec(QStringLiteral("insert into movfor (nped, nbook, qtde, prunit, op, filial) values (900, '000030', 5, 8, '5', ?),"
                        " (901, '000020', 5, 8, '5', ?)"),
         {core::principal().vFilial, core::principal().vFilial});
    Item("7891234567895", "X1").Prod.xProd = QStringLiteral("AGENDA REF NF 12345");
    Item("9788535902778", "X2");
    Le("4");
    ASSERT_EQ(dm_->AuxPed.recordCount(), 2) << Historico().toStdString();
    EXPECT_EQ(Campo(1, "NBOOK").toString().trimmed(), QStringLiteral("000030"));
    EXPECT_EQ(Campo(1, "QTDE").toInt(), 2);
    EXPECT_EQ(Campo(2, "NBOOK").toString().trimmed(), QStringLiteral("000010"));
    EXPECT_EQ(Campo(2, "QTDE").toInt(), 2);
    EXPECT_TRUE(Historico().contains(u8("Sem movimento anterior do produto para a parte")));
}

// The CFOP of a sale read for resale knows the branch's consignment stock of the
// product; a purchase's does not depend on it.
TEST_P(LeituraXMLTest, CFOPDaVendaDeProdutoConsignado)
{
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame, ev, dp, consig) values ('000010', ?, 0, 0, 0, 0,"
                        " 5)"),
         {core::principal().vFilial});
    Item("9788535902778", "X1");
    ASSERT_TRUE(Le("2"));
    EXPECT_EQ(Campo(1, "CFOP").toString(), QStringLiteral("5115"));
    ASSERT_TRUE(Le("5"));
    EXPECT_NE(Campo(1, "CFOP").toString(), QStringLiteral("5115"));
}

// 990 items, found and not found, each one row; texts with quotes read as they are.
TEST_P(LeituraXMLTest, NotaDe990Itens)
{
    for (int i = 0; i < 990; ++i) {
        nfe::TDetCollectionItem& d = Item(i % 2 ? "9788535902778" : "", i % 2 ? "X" : "COD'\"; drop table livros");
        d.Prod.xProd = QStringLiteral("ITEM '%1\"").arg(i);
    }
    EXPECT_TRUE(Le());
    EXPECT_EQ(dm_->AuxPed.recordCount(), 990);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros")), 5);
    EXPECT_EQ(Campo(990, "TITULO").toString().trimmed().isEmpty(), false);
}

// A coupon of the SAT layout 0.08 read back: the product found by its code, the other
// by nothing; quantities as they are, the value less the discount, the CSOSN as CST,
// no ICMS, and the coupon's notes.
TEST_P(LeituraXMLTest, CupomSATLidoDeVolta)
{
    const QByteArray cupom =
        "<?xml version='1.0' encoding='UTF-8'?>\n<CFe><infCFe Id='CFe35200811111111111111599000040190001230000011'"
        " versao='0.08' versaoDadosEnt='0.08' versaoSB='020000'><ide><cUF>35</cUF><cNF>654321</cNF><mod>59</mod>"
        "<nserieSAT>900004019</nserieSAT><nCFe>000123</nCFe><dEmi>20200801</dEmi><hEmi>090000</hEmi><cDV>1</cDV>"
        "<tpAmb>2</tpAmb><CNPJ>16716114000172</CNPJ><signAC>SGR</signAC><assinaturaQRCODE>Q2</assinaturaQRCODE>"
        "<numeroCaixa>1</numeroCaixa></ide><emit><CNPJ>11111111111111</CNPJ><xNome>LOJA</xNome><enderEmit><xLgr>RUA"
        "</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><CEP>01310100</CEP></enderEmit><IE>1111"
        "</IE><cRegTrib>1</cRegTrib><indRatISSQN>S</indRatISSQN></emit><dest/>"
        "<det nItem='1'><prod><cProd>000010</cProd><xProd>DOM CASMURRO</xProd><NCM>49019900</NCM><CFOP>5102</CFOP>"
        "<uCom>UN</uCom><qCom>3.0000</qCom><vUnCom>10.00</vUnCom><vProd>30.00</vProd><indRegra>A</indRegra>"
        "<vDesc>3.00</vDesc><vItem>27.00</vItem></prod><imposto><ICMS><ICMSSN102><Orig>2</Orig><CSOSN>102</CSOSN>"
        "</ICMSSN102></ICMS></imposto></det>"
        "<det nItem='2'><prod><cProd>XPTO</cProd><cEAN>7891234567000</cEAN><xProd>CANETA</xProd><NCM>96081000</NCM>"
        "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>4.00</vUnCom><vProd>4.00</vProd>"
        "<indRegra>A</indRegra><vItem>4.00</vItem></prod><imposto><ICMS><ICMSSN102><Orig>0</Orig><CSOSN>500</CSOSN>"
        "</ICMSSN102></ICMS></imposto></det>"
        "<total><ICMSTot><vProd>34.00</vProd></ICMSTot><vCFe>31.00</vCFe></total><pgto><MP><cMP>01</cMP>"
        "<vMP>31.00</vMP></MP></pgto><infAdic><infCpl>PEDIDO 88</infCpl></infAdic></infCFe></CFe>\n";
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("cupom.xml"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cupom);
    }
    form_->Impressao().NvSAT.CFe().Clear();
    form_->Impressao().NvSAT.CFe().LoadFromFile(arquivo);
    EXPECT_FALSE(form_->RotImpSAT(QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("C"), QStringLiteral("F"),
                                  QStringLiteral("SP"), QStringLiteral("Comercial"), false))
        << "the pen's NCM has no product type";
    ASSERT_EQ(dm_->AuxPed.recordCount(), 2);
    EXPECT_EQ(Campo(1, "NBOOK").toString().trimmed(), QStringLiteral("000010"));
    EXPECT_EQ(Campo(1, "TPPROD").toString().trimmed(), QStringLiteral("L"));
    EXPECT_EQ(Campo(1, "QTDE").toInt(), 3);
    EXPECT_EQ(Campo(1, "QTDE_XML").toInt(), 3);
    EXPECT_DOUBLE_EQ(Campo(1, "VALOR").toDouble(), 27.0);
    EXPECT_DOUBLE_EQ(Campo(1, "PRUNIT").toDouble(), 9.0);
    EXPECT_EQ(Campo(1, "CST").toString(), QStringLiteral("102"));
    EXPECT_EQ(Campo(1, "ORIG").toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(Campo(1, "VICMS").toDouble(), 0.0);
    EXPECT_TRUE(Campo(1, "VIPI").isNull());
    EXPECT_EQ(Campo(2, "NBOOK").toString().trimmed(), QString());
    EXPECT_EQ(Campo(2, "ISBN").toString(), QStringLiteral("7891234567000"));
    EXPECT_EQ(Campo(2, "CST").toString(), QStringLiteral("500"));
    EXPECT_EQ(Campo(2, "CFOP").toString(), QStringLiteral("5102"));
    EXPECT_EQ(form_->OBSXML, QStringLiteral("PEDIDO 88"));
}

NVX_INSTANTIATE_DB_TEST(LeituraXMLTest);

} // namespace
