#pragma once
// The issuing service on a database of the whole schema, a program folder with the
// schemas and the services file pointed at the local authority stand-in (which
// authorises by itself), the company's A1 certificate made at run time and the
// workstation's sealed password and CSC.
#include "certificadosdeteste.h"
#include "core/testing/sistematest.h"
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "platform/testing/servidorlocal.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

namespace nvx::invoicing {
class TFrmNFE;
}

namespace nvx::testing {

// The bytes of a file; empty when it cannot be read.
QByteArray Ler(const QString& caminho);

inline const QString CSCTeste = QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES");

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
    // folder of its emission date; answers its path.
    QString Documento(int nNF, nfe::TdfModeloDF modelo = nfe::moNFe,
                      nfe::TdfTipoEmissao tpEmis = nfe::teNormal);
    // The requests the stand-in received, and those of one kind ("enviNFe",
    // "consSitNFe", "consStatServ", "consReciNFe").
    int Pedidos() const;
    int Pedidos(const char* tipo) const;
    QByteArray Pedido(int n) const;
    // Every file under the program folder and the stand-in's folder whose bytes hold `texto`.
    QStringList ArquivosCom(const QByteArray& texto) const;

    QString Pasta() const { return programa_.path() + QLatin1Char('/'); }
    QString Notas() const { return Pasta() + QStringLiteral("NFE"); }
    QString Servidor() const { return programa_.path() + QStringLiteral("/servidor/"); }
    QString MesDocumentos() const { return Notas() + QStringLiteral("/202603"); }
    void Empresa(const QString& sets, const QVariantList& params = {});

    // Runs this test program again as a second workstation on the same database and
    // program folder: `modo` "reenvio" resends, "emissao" issues `arquivo`.
    QProcess* Estacao(const QString& modo, const QString& arquivo = QString());

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString empresa;
    QTemporaryDir programa_;
    ServidorLocal sefaz_;
    std::unique_ptr<invoicing::TFrmNFE> form_;
    QString dirdadosAntes_;
    std::vector<std::unique_ptr<QProcess>> estacoes_;
};

// What a second workstation started by Estacao does, once its database and folders
// are set: true when its run went through.
bool RodaEstacao();

} // namespace nvx::testing
