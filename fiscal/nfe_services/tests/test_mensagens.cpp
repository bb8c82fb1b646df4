// The exact XML of the service requests and the event request (Id rule, zone,
// author, justification), and the readers of the authority's answers and of
// stored events.
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_services/pedidosnfe.h"
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

using namespace nvx::nfe;

namespace {

// Compares the generated request texts with the expected XML and feeds sample answers to the
// readers. Requests are filled field by field; GerarXML then leaves the text in
// Gerador.ArquivoFormatoXML and any complaints in ListaDeAlertas, so an invalid value is still
// written but also reported. Answers go the other way: the text is given to Leitor, and the read
// method returns whether it could be understood. The access keys below are chosen so that state,
// author and Id can be derived from them.
const QString ChavePR = QStringLiteral("41180678393592000146558900000006041028190697");
// Reads as state 35, period 2401, a CPF padded with three zeros to fourteen digits, model 55,
// series 920, then number, emission type, code and check digit.
const QString ChaveCPF920 = QStringLiteral("35240100012345678909559200000000011123456787");
// The field name comes first, so a test can recognise an alert by how it begins.
const QString Formato = QStringLiteral("%TAG%: %MSG%");

TEST(Pedidos, StatusConsultaERecibo)
{
    TConsStatServ status(QStringLiteral("4.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""),
                         QString(), true);
    status.tpAmb = taHomologacao;
    status.cUF = 35;
    EXPECT_TRUE(status.GerarXML());
    EXPECT_EQ(
        status.Gerador.ArquivoFormatoXML,
        QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                       "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"));

    TConsSitNFe sit;
    sit.Gerador.Opcoes.FormatoAlerta = Formato;
    // One character short of the 44 of an access key: generation returns false and adds an alert,
    // yet the short key is still written.
    sit.chNFe = ChavePR.left(43);
    sit.Versao = QStringLiteral("4.00");
    EXPECT_FALSE(sit.GerarXML());
    EXPECT_TRUE(sit.Gerador.ArquivoFormatoXML.contains(u"<chNFe>" + ChavePR.left(43) + u"</chNFe>"));
    EXPECT_EQ(sit.Gerador.ListaDeAlertas.size(), 1);
}

TEST(Pedidos, InutilizacaoComIdEJustificativa)
{
    struct Caso {
        int ano, serie;
        const char* id;
        int alertas;
    };
    // "ID", state, year, CNPJ, model, series, first and last number.
    const Caso casos[] = {
        {2024, 1, "ID35241122233300018155001000000010000000020", 0},
        {24, 1, "ID35241122233300018155001000000010000000020", 0},
        {2024, 1234, "ID35241122233300018155123000000010000000020", 1},
    };
    for (const Caso& c : casos) {
        TinutNFe inu;
        inu.Gerador.Opcoes.FormatoAlerta = Formato;
        inu.Gerador.Opcoes.RetirarAcentos = false;
        inu.tpAmb = taHomologacao;
        inu.cUF = 35;
        inu.ano = c.ano;
        inu.CNPJ = QStringLiteral("11222333000181");
        inu.modelo = 55;
        inu.serie = c.serie;
        inu.nNFIni = 10;
        inu.nNFFin = 20;
        // The ampersand and the line break are there on purpose: the first must come out escaped
        // and the second as a semicolon.
        inu.xJust = QStringLiteral("Numeros A & B\npulados na emissao");
        inu.Versao = QStringLiteral("4.00");
        inu.GerarXML();
        EXPECT_EQ(inu.ID, QLatin1String(c.id));
        EXPECT_EQ(inu.Gerador.ListaDeAlertas.size(), c.alertas) << inu.Gerador.ListaDeAlertas.join(u'|').toStdString();
        // Generating the XML changes the object itself: the four-digit year is reduced to two.
        EXPECT_EQ(inu.ano, 24);
        EXPECT_TRUE(inu.Gerador.ArquivoFormatoXML.contains(
            u"<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"" + inu.ID
            + u"\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</"
              u"CNPJ><mod>55</mod>"
              "<serie>"
            + QString::number(c.serie)
            + u"</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin>"
              "<xJust>Numeros A &amp; B;pulados na emissao</xJust></infInut></inutNFe>"))
            << inu.Gerador.ArquivoFormatoXML.toStdString();
    }
}

TEST(Eventos, IdAutorZonaEDetalhes)
{
    // The time zone setting is global; clearing it makes the zone come from the state and not from
    // a value left by another test.
    TimeZoneConfGlobal().TimeZoneStr.clear();
    TEventoNFe lote;
    lote.Gerador.Opcoes.FormatoAlerta = Formato;
    lote.idLote = 7;
    // This reference is used again after a second event is added, so adding to the list must not
    // move the existing items.
    TInfEvento& cce = lote.Evento.New().InfEvento;
    cce.tpEvento = teCCe;
    cce.chNFe = ChavePR;
    cce.nSeqEvento = 12;
    cce.tpAmb = taHomologacao;
    cce.dhEvento = TDateTime::fromParts(2024, 3, 15, 10, 20, 30);
    cce.detEvento.xCorrecao = QStringLiteral("Quantidade correta: 10 unidades");
    // An empty text here results in the standard conditions of use being written, as the expected
    // XML below shows.
    cce.detEvento.SetxCondUso(QString());
    TInfEvento& canc = lote.Evento.New().InfEvento;
    canc.tpEvento = teCancelamento;
    canc.chNFe = ChaveCPF920;
    canc.nSeqEvento = 1;
    canc.tpAmb = taHomologacao;
    canc.dhEvento = cce.dhEvento;
    canc.detEvento.nProt = QStringLiteral("135240000000001");
    canc.detEvento.xJust = QStringLiteral("Catorze letras");
    lote.GerarXML();
    // The Id joins the event type 110110, the key and the sequence number.
    EXPECT_EQ(cce.id, u"ID110110" + ChavePR + u"12");
    // 54 is 2 for the prefix, 6 for the type, 44 for the key and 2 for the sequence, so sequence 1
    // is padded to 01.
    EXPECT_EQ(canc.id.size(), 54);
    const QString xml = lote.Gerador.ArquivoFormatoXML;
    // The expected zone is asked for the same state and date as the event, PR being state 41 at
    // the start of the key. The author's CNPJ comes from the key as well.
    const QString zona = ObterFusoHorario(QStringLiteral("PR"), cce.dhEvento);
    EXPECT_TRUE(xml.contains(u"<infEvento Id=\"" + cce.id
                             + u"\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>78393592000146</CNPJ>"
                               u"<chNFe>"
                             + ChavePR + u"</chNFe><dhEvento>2024-03-15T10:20:30" + zona
                             + u"</dhEvento>"
                               u"<tpEvento>110110</tpEvento><nSeqEvento>12</nSeqEvento><verEvento>1.00</verEvento>"
                               u"<detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
                               u"<xCorrecao>Quantidade correta: 10 unidades</xCorrecao><xCondUso>"
                             + CondicoesUsoCCe + u"</xCondUso></detEvento></infEvento>"))
        << xml.toStdString();
    // The individual issuer of a series-920 key is the author by CPF.
    EXPECT_TRUE(xml.contains(u"<CPF>12345678909</CPF><chNFe>" + ChaveCPF920)) << xml.toStdString();
    // The 14-character justification is written with its length alert.
    ASSERT_EQ(lote.Gerador.ListaDeAlertas.size(), 1) << lote.Gerador.ListaDeAlertas.join(u'|').toStdString();
    EXPECT_TRUE(lote.Gerador.ListaDeAlertas[0].startsWith(QStringLiteral("xJust: ")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Catorze letras</xJust>")));
    // The length guards the fixed legal text against an accidental change of even one character.
    EXPECT_EQ(CondicoesUsoCCe.size(), 525);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teNaoMapeado), QString::fromUtf8("Não Definido"));
    // This description is accented and in capitals, unlike the plain descEvento text in the XML;
    // the two must not be interchanged.
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCCe), QString::fromUtf8("CARTA DE CORREÇÃO ELETRÔNICA"));
}

TEST(Respostas, ProtocolosCancelamentoEVazio)
{
    // Each %1 is replaced by the same number, so Id, key and protocol number show which of the
    // protocols was read.
    const QString prot =
        QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%1\"><tpAmb>2</tpAmb><chNFe>%1</chNFe>"
                       "<nProt>1352600000000%1</nProt><cStat>100</cStat></infProt></protNFe>");
    TRetConsReciDFe reci(QStringLiteral("NFe"));
    reci.Leitor.SetArquivo(u"<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>" + prot.arg(1) + prot.arg(2)
                           + prot.arg(3) + u"</retConsReciNFe>");
    ASSERT_TRUE(reci.LerXML());
    ASSERT_EQ(reci.ProtDFe.Count(), 3);
    EXPECT_EQ(reci.ProtDFe[2].chDFe, QStringLiteral("3"));
    // The raw text of each protocol is kept unchanged beside its parsed fields.
    EXPECT_EQ(reci.ProtDFe[1].XMLprotDFe, prot.arg(2));
    TRetConsReciDFe emProcesso(QStringLiteral("NFe"));
    emProcesso.Leitor.SetArquivo(u"<retConsReciNFe versao=\"4.00\"><cStat>105</cStat>" + prot.arg(1)
                                 + u"</retConsReciNFe>");
    ASSERT_TRUE(emProcesso.LerXML());
    // Status 105 means the batch is still being processed: the read succeeds, but a protocol in
    // the answer is not taken.
    EXPECT_EQ(emProcesso.ProtDFe.Count(), 0);

    TRetConsSitNFe sit;
    sit.Leitor.SetArquivo(
        QStringLiteral("<retConsSitNFe versao=\"4.00\"><cStat>217</cStat><xMotivo>Nao consta</xMotivo>"
                       "<dhRecbto>2026-03-05T14:09:00-03:00</dhRecbto></retConsSitNFe>"));
    ASSERT_TRUE(sit.LerXml());
    // An answer without a cancellation leaves that part at its initial zero, so callers can test
    // cStat.
    EXPECT_EQ(sit.retCancNFe.cStat, 0);
    EXPECT_TRUE(sit.XMLprotNFe.isEmpty());
    // The clock time is kept as written, 14:09, without shifting it by the -03:00 offset.
    EXPECT_EQ(sit.dhRecbto, TDateTime::fromParts(2026, 3, 5, 14, 9, 0));

    TRetConsStatServ status;
    TretEnvNFe env;
    TRetInutNFe inu;
    TRetConsSitNFe vazio;
    TRetEventoNFe evento;
    // A reader that was given no text returns false instead of reporting an empty answer as read.
    EXPECT_FALSE(status.LerXml());
    EXPECT_FALSE(env.LerXml());
    EXPECT_FALSE(inu.LerXml());
    EXPECT_FALSE(vazio.LerXml());
    EXPECT_FALSE(evento.LerXml());
    // A malformed date makes the read false.
    status.Leitor.SetArquivo(
        QStringLiteral("<retConsStatServ><cStat>107</cStat><dhRecbto>ontem</dhRecbto></retConsStatServ>"));
    EXPECT_FALSE(status.LerXml());
}

} // namespace
