#pragma once
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_model/tnfe.h"

#include <QString>
#include <QStringList>

// The NF-e and NFC-e reader: the XML text of a bare NFe or of an nfeProc
// (layouts 2.00 to 4.00) read back into the document model, with its
// signature values and authorisation protocol.
namespace nvx::nfe {

class TNFeR {
public:
    explicit TNFeR(TNFe& AOwner) : NFe(AOwner) {}
    TNFeR(const TNFeR&) = delete;
    TNFeR& operator=(const TNFeR&) = delete;

    TLeitor Leitor;
    TNFe& NFe;
    // The alerts of the last read (a key that disagrees with the document's fields).
    QStringList Alertas;

    // Reads Leitor.Arquivo into NFe: true, or an exception (ENvNFeException
    // for a missing Id or version or a text cut before its totals,
    // EConvertError for a malformed date or number).
    bool LerXml();

private:
    QString Str(const char* tag) const;
    QString Esp(const char* tag) const;
    int Int(const char* tag) const;
    double Dbl(const char* tag) const;
    Currency Dec(const char* tag) const;
    TDateTime Data(TdfTipoCampo tipo, const char* tag) const;
    template <class E>
    E Cod(E (*conversao)(bool&, const QString&), const char* tag) const
    {
        bool ok = false;
        return conversao(ok, Str(tag));
    }
    template <class E>
    E CodNumero(E (*conversao)(bool&, const QString&), const char* tag) const;
    bool Extrai(int nivel, const char* tag, int item = 1);

    void LerIde();
    void LerEmitente();
    void LerAvulsa();
    void LerDestinatario();
    void LerLocal(const char* tag, TLocal& local);
    void LerCamposEndereco(TEndereco& endereco);
    void LerEndereco(int nivel, const char* tag, TEndereco& endereco);
    void LerItens();
    void LerItem(TDetCollectionItem& item);
    void LerProduto(TProd& prod);
    void LerCombustivel(TComb& comb);
    void LerImpostos(TDetCollectionItem& item);
    void LerICMS(TICMS& icms);
    void LerTotal();
    void LerTransporte();
    void LerCobranca();
    void LerPagamento();
    void LerFechamento();
    void LerAssinatura();
    void LerProtocolo();

    QString FItensSemQuebras; // the items part without its CR LF pairs, while it is walked
};

} // namespace nvx::nfe
