"""A small certificate authority for the TLS tests, made afresh on every run.

Run with Debian's /usr/bin/python3. Writes into --out:
  ca.pem           the test authority's certificate (what ca_file names)
  good.pem         a server certificate for 127.0.0.1 and localhost, with its key
  wrongname.pem    the same authority, issued to another name
  expired.pem      the same authority and names, expired yesterday
  untrusted.pem    for 127.0.0.1, issued by an authority nobody trusts
  good.pin         pinned_key value of good.pem's key
  other.pin        pinned_key value of a key no server has
"""

import argparse
import base64
import datetime
import ipaddress
import os

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def new_key():
    return ec.generate_private_key(ec.SECP256R1())


def name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Lorvane Test"),
                      x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def authority(common_name, now):
    key = new_key()
    cert = (x509.CertificateBuilder()
            .subject_name(name(common_name)).issuer_name(name(common_name))
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=30))
            .not_valid_after(now + datetime.timedelta(days=3650))
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, content_commitment=False,
                                         key_encipherment=False, data_encipherment=False,
                                         key_agreement=False, key_cert_sign=True, crl_sign=True,
                                         encipher_only=False, decipher_only=False),
                           critical=True)
            .sign(key, hashes.SHA256()))
    return key, cert


def server(ca_key, ca_cert, names, not_before, not_after, key=None):
    key = key or new_key()
    alt = [x509.IPAddress(ipaddress.ip_address(n)) if n[0].isdigit() else x509.DNSName(n)
           for n in names]
    cert = (x509.CertificateBuilder()
            .subject_name(name(names[0])).issuer_name(ca_cert.subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(not_before).not_valid_after(not_after)
            .add_extension(x509.SubjectAlternativeName(alt), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .sign(ca_key, hashes.SHA256()))
    return key, cert


def pem(cert, key=None):
    data = cert.public_bytes(serialization.Encoding.PEM)
    if key is not None:
        data += key.private_bytes(serialization.Encoding.PEM,
                                  serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption())
    return data


def pin(key):
    der = key.public_key().public_bytes(serialization.Encoding.DER,
                                        serialization.PublicFormat.SubjectPublicKeyInfo)
    digest = hashes.Hash(hashes.SHA256())
    digest.update(der)
    return "sha256//" + base64.b64encode(digest.finalize()).decode()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    out = p.parse_args().out
    now = datetime.datetime.now(datetime.timezone.utc)
    year = datetime.timedelta(days=365)
    here = ["127.0.0.1", "localhost"]

    ca_key, ca_cert = authority("Lorvane Test CA", now)
    rogue_key, rogue_cert = authority("Rogue CA", now)
    files = {"ca.pem": pem(ca_cert)}
    good_key, good = server(ca_key, ca_cert, here, now - year, now + year)
    files["good.pem"] = pem(good, good_key)
    key, cert = server(ca_key, ca_cert, ["other.example.net"], now - year, now + year)
    files["wrongname.pem"] = pem(cert, key)
    key, cert = server(ca_key, ca_cert, here, now - 2 * year, now - datetime.timedelta(days=1))
    files["expired.pem"] = pem(cert, key)
    key, cert = server(rogue_key, rogue_cert, here, now - year, now + year)
    files["untrusted.pem"] = pem(cert, key)
    files["good.pin"] = pin(good_key).encode()
    files["other.pin"] = pin(new_key()).encode()
    for file_name, data in files.items():
        with open(os.path.join(out, file_name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
