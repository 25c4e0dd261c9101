/** @type {import('next').NextConfig} */
const nextConfig = {
  // The desktop program serves the export from its own asset table.
  output: "export",
  trailingSlash: true,
  images: { unoptimized: true },
  poweredByHeader: false,
};

export default nextConfig;
