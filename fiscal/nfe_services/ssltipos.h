#pragma once
// The selectors of the security providers (crypto, HTTP, XML signing) and of the TLS floor, and their bundles.
namespace nvx::nfe {

enum TSSLLib { libNone, libOpenSSL, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinHttp, httpOpenSSL };
enum TSSLXmlSignLib { xsNone, xsMsXml, xsLibXml2 };
enum TSSLType { LT_all, LT_TLSv1_2, LT_TLSv1_3 };

} // namespace nvx::nfe
