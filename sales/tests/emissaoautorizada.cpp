/*
 * Prepares a database and a running issuing service so that documents can be sent to a local
 * authority and printed into memory. EmissaoAutorizada starts the authority, writes the settings,
 * reopens the data sets that carry them and only then creates ServicoNaEstacao. That object
 * publishes itself through the global FrmNFE and the global print service, so only one should live
 * at a time.
 */
#include "sales/tests/emissaoautorizada.h"

#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/db/connection.h"
#include "platform/device/cupsfilas.h"

#include <QDir>
#include <QFile>

#include <initializer_list>

namespace nvx::sales::teste {

ServicoNaEstacao::ServicoNaEstacao(int tempoLimiteMs)
{
    device::CupsServico fila;
    // The lambda shares ownership of the job list instead of capturing this, so a copy of the
    // print service that outlives this object still appends to a valid vector.
    fila.enviaDocumento = [impressos = impressos_](const QString& f, const QString&, const QByteArray& d,
                                                   const QString&, int) { impressos->push_back({f, d}); };
    device::setCupsServico(fila);
    servico_ = std::make_unique<invoicing::TFrmNFE>();
    servico_->Tempos().TimeOut = tempoLimiteMs;
    // The authority answers the batch at once: no pause before its result.
    servico_->NvNFe->WebServices().Aguardar = [](int) {};
    invoicing::FrmNFE = servico_.get();
}

ServicoNaEstacao::~ServicoNaEstacao()
{
    // The global is cleared before the service is destroyed, so no code can reach a dying object
    // through it.
    invoicing::FrmNFE = nullptr;
    servico_.reset();
    device::setCupsServico({});
}

EmissaoAutorizada::EmissaoAutorizada(core::TDM& dm, const QString& pfx, const QString& caPem, int numero,
                                     const QString& modo)
{
    erro_ = autoridade_.inicia(pfx, caPem, modo);
    // On failure estacao_ stays null, so servico() and impressos() may be called only when erro()
    // is empty.
    if (!erro_.isEmpty())
        return;
    QDir().mkpath(autoridade_.Notas());
    // The report definitions of the program folder, under either name the renderings use.
    for (const char* nome : {"Report", "report"})
        QFile::link(QStringLiteral(NVX_PASTA_PROGRAMA "/Report"), autoridade_.Pasta() + QLatin1String(nome));
    db::Connection& c = dm.connection();
    c.exec(QStringLiteral("update empresa set dirnfe=?, homologacao=?, contingencia=0, cont_nfce=0,"
                          " cidade='SAO PAULO', coduf=35, crt=3, nome='LIVRARIA', inscr='110.042.490.114'"),
           {autoridade_.Notas(), true});
    // The sale's nature and CFOPs, which the document names.
    c.exec(QStringLiteral("insert into tpop (codigo, es, nome, estado, fora, exterior, isentopf) values"
                          " ('2', 'S', 'VENDA DE MERCADORIA', '5102', '6102', '7102', '5102')"));
    autoridade_.Estacao(dm);
    // These updates have no where clause: they change every row and do nothing on an empty table,
    // so the workstation is set up first.
    c.exec(QStringLiteral("update base set simulanfe=?"), {false});
    c.exec(QStringLiteral("update cfg set imprnf='LASER_NF', impetiq='ETIQUETAS'"));
    c.exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', ?, ?)"),
           {numero, false});
    // Closed and reopened so that rows loaded before the updates above are read again.
    for (db::DataSet* d : std::initializer_list<db::DataSet*>{&dm.Empr, &dm.Base, &dm.CFG}) {
        d->close();
        d->open();
    }
    core::principal().vSNFisc = QStringLiteral("1");
    estacao_ = std::make_unique<ServicoNaEstacao>();
}

} // namespace nvx::sales::teste
