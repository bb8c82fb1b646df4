#include "criacaonfetest.h"

#include "core/bib/bib_lookups.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "invoicing/nfe_service/criacaonfe.h"

#include <QFile>
#include <QProcess>

namespace nvx::invoicing::teste {

using namespace nvx::nfe;

void CriacaoNFeTest::SetUpTestSuite()
{
    certs = std::make_unique<CertificadosDeTeste>();
    pfx = certs->empresa();
}

void CriacaoNFeTest::TearDownTestSuite()
{
    certs.reset();
}

void CriacaoNFeTest::SetUp()
{
    SistemaTest::SetUp();
    ASSERT_TRUE(pasta_.isValid());
    exec("INSERT INTO EMPRESA (FILIAL, ESTADO, HOMOLOGACAO, CONTINGENCIA, CONT_NFCE, CODUF, CODMUN, CGC, INSCR,"
         " RAZSOCIAL, NOME, CRT, TELRES, CEP, ENDERECO, NUM, BAIRRO, CIDADE, EMAIL_NFE, NFE_BR_DP, NFCOD, VLNF,"
         " CLIENTE, VENDEDOR, NPED, FRMPGTO, PADRAO_DESCRICAO_NFE)"
         " VALUES ('001', 'SP', false, 0, 0, 35, 3550308, '11.222.333/0001-81', '110.042.490.114',"
         " 'LIVRARIA TESTE LTDA', 'LIVRARIA TESTE', 3, '1133334444', '01305-100', 'RUA AUGUSTA', '1500',"
         " 'CONSOLACAO', 'SAO PAULO', false, false, 'ISBN', 'N', true, true, true, 'R', 0)");
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, ESTADO, CGC, INSCR, FJ, CONTRIBUINTE, CODMUN, CIDADE,"
         " CEP, ENDERECO, NUM, BAIRRO, TELRES, EMAIL)"
         " VALUES ('000123', 'C', 'COLEGIO MODELO', 'COLEGIO MODELO S.A.', 'SP', '11.444.777/0001-61', '',"
         " 'J', false, 3550308, 'SAO PAULO', '01310-100', 'AV PAULISTA', '900', 'BELA VISTA', '1122223333',"
         " 'compras@modelo.com.br')");
    exec("INSERT INTO TPOP (CODIGO, ES, NOME) VALUES ('2', 'S', 'VENDA')");
    exec("INSERT INTO TPOP (CODIGO, ES, NOME) VALUES ('8', 'S', 'DEVOLUCAO DE COMPRA')");
    exec("INSERT INTO TPOP (CODIGO, ES, NOME) VALUES ('K', 'S', 'DOACAO')");
    for (const char* f : {"'R$', '01', NULL, NULL, NULL, NULL", "'CC', '03', '02', '60701190000104', NULL, NULL",
                          "'BR', '15', NULL, NULL, NULL, NULL", "'OU', '99', NULL, NULL, NULL, NULL",
                          "'ML', '17', NULL, NULL, '03007331000141', 'LOJA-987'", "'XX', 'ZZ', NULL, NULL, NULL, NULL"})
        exec(QStringLiteral("INSERT INTO FPG (CODIGO, TPAG, TBAND, CNPJ_CREDENCIADORA, CNPJ_INTERMEDIADORA, LOJA_MKT,"
                            " ATIVO, CTAREC) VALUES (%1, true, true)")
                 .arg(QString::fromLatin1(f)));
    exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, ICMS, IBPT, IBPT_FED, IBPT_MUN) VALUES ('A', 'LIVROS', 18, 10, 3.45, 0)");
    exec("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('RJ', 'RIO DE JANEIRO', 12, 20)");
    exec("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('SP', 'SAO PAULO', 7, 18)");
    exec("INSERT INTO CONTADOR (CODIGO, CGC, AUTXML) VALUES ('CTD001', '22.333.444/0001-81', true)");
    exec("INSERT INTO CONTADOR (CODIGO, CGC, AUTXML) VALUES ('CTD002', '33.444.555/0001-81', true)");
    exec("INSERT INTO TRANSP (CODIGO, NOME, CGC, ENDERECO, BAIRRO, CIDADE, ESTADO, INSCR)"
         " VALUES ('T1', 'TRANSPORTES RAPIDOS', '44.555.666/0001-81', 'RUA DAS CARGAS 10', 'BRAS', 'SAO PAULO', 'SP', '')");

    core::TDM& dm = *dm_;
    dm.AuxCtr.createDataSet();
    dm.AuxCtr.append();
    dm.AuxCtr.post();
    dm.AuxPed.createDataSet();
    dm.AxPgto.close();
    dm.AxPgto.setCachedUpdates(true);
    dm.AxPgto.open();
    core::contexto().CPFCupom.clear();
    parte(QStringLiteral("000123"));

    nfe_ = std::make_unique<TNvNFe>();
    TConfiguracoesNFe& conf = nfe_->Configuracoes();
    conf.Geral().SetModeloDF(moNFe);
    conf.Geral().SetFormatoAlerta(QStringLiteral("[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%"));
    conf.Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
    conf.Arquivos().SetPathSalvar(pasta_.path());
    conf.Geral().SetSSLCryptLib(cryWinCrypt);
    conf.Geral().SetSSLHttpLib(httpWinHttp);
    conf.Geral().SetSSLXmlSignLib(xsMsXml);
    nfe_->SSL().SetArquivoPFX(pfx);
    nfe_->SSL().SetSenha(CertificadosDeTeste::senha);
}

void CriacaoNFeTest::TearDown()
{
    nfe_.reset();
    SistemaTest::TearDown();
}

ArgumentosNFe CriacaoNFeTest::venda() const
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
    a.DtSaida = a.DtEmissao;
    return a;
}

void CriacaoNFeTest::item(const Item& i)
{
    db::MemDataSet& it = dm_->AuxPed;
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
    dm_->AuxCtr.edit();
    dm_->AuxCtr["TOTALNF"] = dm_->AuxCtr["TOTALNF"].asFloat() + i.valor;
    dm_->AuxCtr.post();
}

void CriacaoNFeTest::pagamento(const QString& tipo, double valor, const QDate& data, const QString& ndocto)
{
    db::Query& pg = dm_->AxPgto;
    pg.append();
    pg["TIPO"] = tipo;
    pg["VALOR"] = valor;
    pg["DATA"] = QDateTime(data, QTime(0, 0));
    pg["NDOCTO"] = ndocto;
    pg.post();
}

void CriacaoNFeTest::semPagamentos()
{
    db::Query& pg = dm_->AxPgto;
    while (!pg.isEmpty()) {
        pg.first();
        pg.remove();
    }
}

void CriacaoNFeTest::totalNF(double total)
{
    dm_->AuxCtr.edit();
    dm_->AuxCtr["TOTALNF"] = total;
    dm_->AuxCtr.post();
}

void CriacaoNFeTest::parte(const QString& codigo, const QString& tipo)
{
    ASSERT_TRUE(Bib::AbreCliforn(tipo, codigo)) << codigo.toStdString();
}

void CriacaoNFeTest::configuraNFCe()
{
    nfe_->Configuracoes().Geral().SetIdCSC(QStringLiteral("1"));
    nfe_->Configuracoes().Geral().SetCSC(QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"));
    nfe_->Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
}

QString CriacaoNFeTest::criar(const ArgumentosNFe& a)
{
    nfe_->NotasFiscais().Clear();
    nfe_->Configuracoes().Geral().SetModeloDF(a.TPNF == QLatin1String("NC") ? moNFCe : moNFe);
    CriacaoNFe c(*nfe_, *dm_);
    return c.CriarXML(a);
}

TNFe& CriacaoNFeTest::nota()
{
    return nfe_->NotasFiscais()[0].NFe();
}

QString CriacaoNFeTest::arquivo(const QString& caminho) const
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString CriacaoNFeTest::confere()
{
    NotaFiscal& n = nfe_->NotasFiscais()[0];
    try {
        n.Assinar();
        n.Validar();
    } catch (const std::exception& e) {
        return QStringLiteral("componente: ") + QString::fromUtf8(e.what());
    }
    const QByteArray assinado = n.XMLAssinado();
    const QString caminho = pasta_.filePath(QStringLiteral("conferir.xml"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(assinado);
    f.close();
    QProcess x;
    x.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                        QStringLiteral(NVX_NFE_SCHEMAS "/nfe_v4.00.xsd"), caminho});
    x.waitForFinished(60000);
    if (x.exitCode() != 0)
        return QStringLiteral("xmllint: ") + QString::fromUtf8(x.readAllStandardError());
    const QString assinatura = certs->xmlsec1Verificar(assinado);
    if (!assinatura.isEmpty())
        return QStringLiteral("xmlsec1: ") + assinatura;
    // The check digit recomputed here, modulo 11 with weights 2..9 from the right.
    const QString chave = n.NumID();
    if (chave.length() != 44)
        return QStringLiteral("chave sem 44 dígitos: ") + chave;
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += chave[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    const int dv = resto < 2 ? 0 : 11 - resto;
    if (chave[43].digitValue() != dv)
        return QStringLiteral("dígito da chave errado: ") + chave;
    return QString();
}

} // namespace nvx::invoicing::teste
