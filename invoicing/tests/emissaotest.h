#pragma once
// The issuing service on a database of the whole schema, with the local authority
// of AutoridadeDeTeste, the company's A1 certificate made at run time and a company
// row in homologation whose documents go to the program folder's "NFE".
#include "autoridadeteste.h"
#include "certificadosdeteste.h"
#include "core/testing/sistematest.h"
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaonfe.h"

#include <QDate>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace nvx::invoicing {
class TFrmNFE;
}
namespace nvx::nfe {
class TNFe;
}

namespace nvx::testing {

// The bytes of a file; empty when it cannot be read.
QByteArray Ler(const QString& caminho);
// The text of the first element `nome` of the document; empty when there is none.
QString Campo(const QByteArray& xml, const char* nome);

class EmissaoTest : public SistemaTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The stand-in's rule for the document numbered `nNF`: a status code, "500" or
    // "lixo", with a delay in seconds.
    void Regra(int nNF, const QString& status, double segundos = 0);
    // An unsigned document numbered `nNF` written as CriarXML leaves it, in the month
    // folder of its emission date (202603); `ajusta` changes the document before it is
    // written. Answers its path.
    QString Documento(int nNF, nfe::TdfModeloDF modelo = nfe::moNFe,
                      nfe::TdfTipoEmissao tpEmis = nfe::teNormal,
                      const std::function<void(nfe::TNFe&)>& ajusta = {});
    // The requests the stand-in received, and those of one kind ("enviNFe",
    // "consSitNFe", "consStatServ", "consReciNFe").
    int Pedidos() const;
    int Pedidos(const char* tipo) const;
    QByteArray Pedido(int n) const;
    // Every file under the program folder and the stand-in's folder whose bytes hold `texto`.
    QStringList ArquivosCom(const QByteArray& texto) const;

    QString Pasta() const { return autoridade_->Pasta(); }
    QString Notas() const { return autoridade_->Notas(); }
    QString Servidor() const { return autoridade_->Servidor(); }
    QString MesDocumentos() const { return Notas() + QStringLiteral("/202603"); }
    void Empresa(const QString& sets, const QVariantList& params = {});
    // The branch 001 row in SP, before it is put in homologation with its folder.
    virtual void CadastraEmpresa();

    // Runs this test program again as a second workstation on the same database and
    // program folder: `modo` "reenvio" resends, "emissao" issues `arquivo`.
    QProcess* Estacao(const QString& modo, const QString& arquivo = QString());

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString empresa;
    std::unique_ptr<AutoridadeDeTeste> autoridade_;
    std::unique_ptr<invoicing::TFrmNFE> form_;
    std::vector<std::unique_ptr<QProcess>> estacoes_;
};

// What a second workstation started by Estacao does, once its database and folders
// are set: true when its run went through.
bool RodaEstacao();

// A run of its own for the workstation mode `modo`, with the issuing service of the
// workstation and the file Estacao was given; registered by the test program that
// starts such a workstation.
void RegistraModoEstacao(const QString& modo,
                         std::function<bool(invoicing::TFrmNFE& servico, const QString& arquivo)> roda);

} // namespace nvx::testing
