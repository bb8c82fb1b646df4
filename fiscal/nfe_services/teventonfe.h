#pragma once
// The events sent under a document's access key (correction letter and
// cancellation): the event model, the envEvento request with its Id rule, the
// reading of a stored event back, and the reader of the authority's results.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaoeventos.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tgerador.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_model/tsignature.h"
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace nvx::nfe {

// The fixed conditions-of-use text of the correction letter.
extern const QString CondicoesUsoCCe;

// An owning list whose New appends an empty item and returns it.
template <class T> class TListaPropria {
public:
    T& New()
    {
        itens_.push_back(std::make_unique<T>());
        return *itens_.back();
    }
    T& Add() { return New(); }
    T& Items(int i) { return *itens_.at(std::size_t(i)); }
    const T& Items(int i) const { return *itens_.at(std::size_t(i)); }
    T& operator[](int i) { return Items(i); }
    int Count() const { return int(itens_.size()); }
    void Clear() { itens_.clear(); }

private:
    std::vector<std::unique_ptr<T>> itens_;
};

struct TDestinatarioEvento {
    QString UF, CNPJCPF, idEstrangeiro, IE;
};
struct TItemPedidoEvento {
    int numItem = 0;
    Currency qtdeItem;
};
struct TAutXMLEvento {
    QString CNPJCPF;
};

class TDetEvento {
public:
    TDetEvento() { SetxCondUso(QString()); }
    const QString& xCondUso() const { return xCondUso_; }
    // An empty value stores the fixed conditions-of-use text.
    void SetxCondUso(const QString& valor) { xCondUso_ = valor.isEmpty() ? CondicoesUsoCCe : valor; }

    QString descEvento, xCorrecao, nProt, xJust;
    int cOrgaoAutor = 0;
    TdfTipoAutor tpAutor = taEmpresaEmitente;
    QString verAplic, chNFeRef;
    TDateTime dhEmi;
    TdfTipoNFe tpNF = tnSaida;
    QString IE;
    TDestinatarioEvento dest;
    Currency vNF, vICMS, vST;
    TListaPropria<TItemPedidoEvento> itemPedido;
    QString idPedidoCancelado;
    TDateTime dhEntrega;
    QString nDoc, xNome;
    double latGPS = 0, longGPS = 0;
    QString hashComprovante;
    TDateTime dhHashComprovante;
    QString nProtEvento;
    TListaPropria<TAutXMLEvento> autXML;
    TAutorizacao tpAutorizacao = taNaoPermite;

private:
    QString xCondUso_;
};

class TInfEvento {
public:
    // When unset, the number of the key's first two characters (0 when they are none).
    int cOrgao() const;
    void SetcOrgao(int valor) { cOrgao_ = valor; }
    // The description written into the XML; empty for the types without one.
    QString DescEvento() const;
    // The six-digit code of tpEvento.
    QString TipoEvento() const;
    // The printed description of a type; "Não Definido" for the types without one.
    static QString DescricaoTipoEvento(TdfTpEvento TipoEvento);

    QString id;
    TdfTipoAmbiente tpAmb = taHomologacao;
    QString CNPJ, chNFe;
    TDateTime dhEvento;
    TdfTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

private:
    int cOrgao_ = 0;
};

struct TChavePendente {
    QString ChavePend;
};

class TRetInfEvento {
public:
    QString Id, NomeArquivo;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0, cStat = 0;
    QString xMotivo, chNFe;
    TdfTpEvento tpEvento = teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest, emailDest;
    int cOrgaoAutor = 0;
    TDateTime dhRegEvento;
    QString nProt;
    TListaPropria<TChavePendente> chNFePend;
    // The result as received (or the stored procEventoNFe), one byte per character.
    QString XML;
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};
using TInfEventoCollection = TListaPropria<TInfEventoCollectionItem>;

class TEventoNFe {
public:
    // Writes the envEvento request into Gerador.ArquivoFormatoXML, storing each
    // event's Id; true when no alert was raised.
    bool GerarXML();
    // Loads a stored event file and appends its event; a missing file raises.
    bool LerXML(const QString& CaminhoArquivo);
    // Appends the event read from the text; false when it holds neither an event nor a result.
    bool LerXMLFromString(const QString& AXML);

    TGerador Gerador;
    int idLote = 0;
    TInfEventoCollection Evento;
    QString Versao = QStringLiteral("1.00");
};

// The reader of event results: an envEvento answer (retEnvEvento), a single
// retEvento, or a stored procEventoNFe with its request.
class TRetEventoNFe {
public:
    // Reads Leitor's text; false when it holds neither an event nor a result.
    bool LerXml();

    TLeitor Leitor;
    int idLote = 0;
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0, cStat = 0;
    QString xMotivo;
    TInfEvento InfEvento;
    TSignature signature;
    TListaPropria<TRetInfEvento> retEvento;
    QString XML;

private:
    bool LerEvento();
    bool LerResultados();
};

} // namespace nvx::nfe
