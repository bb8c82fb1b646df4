#pragma once
#include "fiscal/nfe_model/tgerador.h"
#include "fiscal/nfe_model/tnfewopcoes.h"
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>

// The NF-e and NFC-e XML writer: one document model becomes the XML text of
// its layout version (2.00, 3.00, 3.10 or 4.00), every problem an alert line
// of the writer core, never an exception.
namespace nvx::nfe {

class TNFe;
class TEndereco;
class TLocal;

class TNFeW {
public:
    explicit TNFeW(TNFe& nfe);

    TGerador& Gerador() { return FGerador; }
    TNFe& NFe() { return FNFe; }
    nfew::TGeradorOpcoes& Opcoes() { return FOpcoes; }
    const QString& ChaveNFe() const { return FChaveNFe; }
    const QString& Versao() const { return FVersao; }
    bool Usar_tcDe4() const { return FUsar_tcDe4; }
    // The technical responsible's code and its identifier (settings). The
    // code is a secret: only its hash ever leaves the writer.
    int IdCSRT() const { return FIdCSRT; }
    void SetIdCSRT(int id) { FIdCSRT = id; }
    void SetCSRT(const QString& codigo) { FCSRT = codigo; }

    // Writes the whole document into Gerador().ArquivoFormatoXML; true when
    // the run raised no alert.
    bool GerarXml();

    // The required fields of the last run written empty where the schema wants
    // a value ("Número da fatura (nFat)"): a document with any is not signed.
    QStringList CamposObrigatoriosVazios() const;

    // The names and texts that tell the PIS writers from the COFINS writers.
    struct Contribuicao;

    // Appends the document's protocol record as a protNFe element.
    void GerarProtNFe();

private:
    struct ValoresContribuicao;
    struct Municipio {
        int codigo;
        QString nome;
        QString uf;
    };

    double versao() const;
    bool nfce() const;
    QString dataHora(TDateTime valor) const;
    // Rates: four decimals from layout 3.10, two before.
    void wTaxa(const QString& id, const QString& tag, Currency valor, const QString& descricao, int req = 1);
    void wValor(const QString& id, const QString& tag, Currency valor, const QString& descricao, int req = 1);
    void alertaOcorrencias(const QString& id, const QString& tag, int maximo, const QString& descricao);
    void alertaInvalido(const QString& id, const QString& tag, const QString& descricao);
    void alertaUF(const QString& id, const QString& uf, const QString& descricao = QStringLiteral("Sigla da UF"));
    void alertaMunicipio(const QString& id, const QString& tag, int codigo, const QString& descricao);
    Municipio normalizar(int codigo, const QString& nome, const QString& uf, int pais) const;

    void GerarIde();
    void GerarNFref();
    void GerarEmit();
    void GerarAvulsa();
    void GerarDest();
    void GerarEndereco(const QString& letra, const TEndereco& e, const Municipio& m, bool destinatario);
    void GerarLocal(const QString& grupo, const QString& letra, const TLocal& local, const Municipio& m);
    void GerarautXML();
    void GerarDet();
    void GerarDetProd(int i);
    void GerarDetProdDI(int i);
    void GerarDetProdDetExport(int i);
    void GerarDetProdRastro(int i);
    void GerarDetProdVeicProd(int i);
    void GerarDetProdMed(int i);
    void GerarDetProdArma(int i);
    void GerarDetProdComb(int i);
    void GerarDetImposto(int i);
    void GerarTotal();
    void GerarTransp();
    void GerarCobr();
    void GerarPag();
    void GerarinfIntermed();
    void GerarInfAdic();
    void GerarExporta();
    void GerarCompra();
    void GerarCana();
    void GerarinfRespTec();
    void GerarInfNFeSupl();

    void EscreverICMS(int Index);
    void EscreverIPI(int Index);
    void EscreverII(int Index);
    void EscreverPIS(int Index);
    void EscreverPISST(int Index);
    void EscreverCOFINS(int Index);
    void EscreverCOFINSST(int Index);
    void EscreverISSQN(int Index);
    void EscreverICMSUFDest(int Index);
    void EscreverImpostoDevol(int Index);
    void escreverContribuicao(const Contribuicao& c, const ValoresContribuicao& v);
    void escreverSubstituicao(const Contribuicao& c, const ValoresContribuicao& v);

    TGerador FGerador;
    TNFe& FNFe;
    nfew::TGeradorOpcoes FOpcoes;
    bool FUsar_tcDe4 = false;
    QString FVersao;
    QString FChaveNFe;
    int FIdCSRT = 0;
    QString FCSRT;
};

} // namespace nvx::nfe
