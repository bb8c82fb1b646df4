#pragma once
// The web-service settings of a fiscal-document component: state, environment, time-outs, retries and the endpoint table text.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_services/ssltipos.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace nvx::nfe {

class TDFeSSL;

class TWebServicesConf {
public:
    const QString& UF() const { return uf_; }
    // One of the 27 state abbreviations, in upper case; anything else raises
    // "UF inválida: " + value and keeps the state as it was.
    void SetUF(const QString& valor);
    int UFCodigo() const { return ufCodigo_; }

    int Tentativas() const { return tentativas_; }
    // Below 1 becomes 5.
    void SetTentativas(int valor) { tentativas_ = valor < 1 ? 5 : valor; }
    uint32_t IntervaloTentativas() const { return intervalo_; }
    // 1000 ms or less becomes 1000.
    void SetIntervaloTentativas(uint32_t valor) { intervalo_ = valor <= 1000 ? 1000 : valor; }

    // Loads the endpoint table into Params: the services file `arquivoIni` when it
    // exists (checked against the built-in table), else the built-in table.
    // Returns the note to log when the file replaced the built-in table.
    QString LerParams(const QString& arquivoIni);

    TdfTipoAmbiente Ambiente = taHomologacao;
    bool Visualizar = false;
    bool Salvar = false;
    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    uint32_t AguardarConsultaRet = 0;
    bool AjustaAguardaConsultaRet = false;
    // Milliseconds of a web-service call; a linked facade receives every change.
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int valor);
    bool TimeOutPorThread = false;
    TSSLType SSLType = LT_all;
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    QStringList Params;
    QString ResourceName = QStringLiteral("NvServicos");

    void LigarSSL(TDFeSSL* ssl) { ssl_ = ssl; }

private:
    QString uf_ = QStringLiteral("SP");
    int ufCodigo_ = 35;
    int tentativas_ = 5;
    uint32_t intervalo_ = 1000;
    int timeOut_ = 5000;
    TDFeSSL* ssl_ = nullptr;
};

} // namespace nvx::nfe
